# The Windows program's icon resource and the zip: `cpack -G ZIP` in the Windows build folder.

# The icon is drawn by vekmora-icon, a tool of the build machine: it is built there, by the host's compiler.
include(ExternalProject)
set(host_tools ${CMAKE_BINARY_DIR}/host-tools)
set(host_icon_tool ${host_tools}/tools/icon/vekmora-icon)
ExternalProject_Add(vekmora_host_icon_tool
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_tools}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DVEKMORA_TESTS=OFF -DVEKMORA_BENCH=OFF -DVEKMORA_E2E=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_tools} --target vekmora-icon
  BUILD_BYPRODUCTS ${host_icon_tool}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

set(icon ${CMAKE_BINARY_DIR}/vekmora.ico)
add_custom_command(
  OUTPUT ${icon}
  COMMAND ${host_icon_tool} --ico ${icon}
  DEPENDS vekmora_host_icon_tool ${host_icon_tool}
  COMMENT "Drawing the Windows icon")
# The first icon resource is the one Explorer and the taskbar show for the program; the manifest
# (resource type 24, number 1) tells Windows the program knows the display's scale.
file(WRITE ${CMAKE_BINARY_DIR}/vekmora.rc
     "1 ICON \"vekmora.ico\"\n1 24 \"${PROJECT_SOURCE_DIR}/data/vekmora.manifest\"\n")
set_source_files_properties(${CMAKE_BINARY_DIR}/vekmora.rc PROPERTIES
                            OBJECT_DEPENDS "${icon};${PROJECT_SOURCE_DIR}/data/vekmora.manifest")
target_sources(vekmora PRIVATE ${CMAKE_BINARY_DIR}/vekmora.rc)

# The zip: the program, the simulator that verifies its replays (a console program) and a short text for
# Windows, with Windows line ends; nothing else is needed.
set(VEKMORA_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/data/README-windows.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS vekmora vekmora-sim RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
set(CPACK_PACKAGE_NAME vekmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME vekmora-${PROJECT_VERSION}-windows-x86)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)
