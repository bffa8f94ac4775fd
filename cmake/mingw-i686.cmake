# Cross-builds the 32-bit Windows programs with mingw-w64 (Debian: g++-mingw-w64-i686).
# Usage: cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VEKMORA_MINGW_PREFIX i686-w64-mingw32)
# The win32 thread model: the posix one would pull in winpthread, a DLL the player's machine does not have.
find_program(CMAKE_C_COMPILER NAMES ${VEKMORA_MINGW_PREFIX}-gcc-win32 ${VEKMORA_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VEKMORA_MINGW_PREFIX}-g++-win32 ${VEKMORA_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VEKMORA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VEKMORA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
