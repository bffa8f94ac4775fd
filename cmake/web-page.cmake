# The browser page: the program's script and module, its icons, and the files made here that make it
# installable and playable offline (index.html, manifest.webmanifest, sw.js), all in one folder, page/.
# Included by the browser build; run as a script (cmake -DPAGE=FOLDER -DSOURCE=platform/web -DTITLE=T -P
# this file) it makes those three files again for the script, module and icons in FOLDER, as a rebuild
# does.
#
# The build's version is a digest of everything the page is made of: a new build has a new one, so the
# service worker, whose text holds it, is new to the browser, and every file the page fetches is asked
# for under it (vekmora.js?v=VERSION), so that an old cache never answers for a new page.

set(WEB_PAGE_ICONS icon-192.png icon-512.png icon-maskable-512.png)
set(WEB_PAGE_TEMPLATES index.html manifest.webmanifest sw.js)

if(CMAKE_SCRIPT_MODE_FILE)
  foreach(variable PAGE SOURCE TITLE)
    if(NOT DEFINED ${variable})
      message(FATAL_ERROR "web-page.cmake needs -D${variable}=...")
    endif()
  endforeach()
  set(VEKMORA_TITLE "${TITLE}")
  set(digests "${TITLE}")
  foreach(file vekmora.js vekmora.wasm ${WEB_PAGE_ICONS})
    file(SHA256 "${PAGE}/${file}" digest)
    string(APPEND digests " ${digest}")
  endforeach()
  foreach(file ${WEB_PAGE_TEMPLATES})
    file(SHA256 "${SOURCE}/${file}" digest)
    string(APPEND digests " ${digest}")
  endforeach()
  string(SHA256 version "${digests}")
  string(SUBSTRING "${version}" 0 16 VEKMORA_BUILD)
  configure_file("${SOURCE}/index.html" "${PAGE}/index.html" @ONLY)
  configure_file("${SOURCE}/manifest.webmanifest" "${PAGE}/manifest.webmanifest" @ONLY)
  # What the service worker keeps, each with its digest: it takes a set only when every file is the one
  # this build made, never a mix of two builds a server changed between.
  set(VEKMORA_PAGE_FILES "    ['./', '")
  file(SHA256 "${PAGE}/index.html" digest)
  string(APPEND VEKMORA_PAGE_FILES "${digest}'],\n")
  foreach(file vekmora.js vekmora.wasm manifest.webmanifest ${WEB_PAGE_ICONS})
    file(SHA256 "${PAGE}/${file}" digest)
    string(APPEND VEKMORA_PAGE_FILES "    ['${file}?v=${VEKMORA_BUILD}', '${digest}'],\n")
  endforeach()
  configure_file("${SOURCE}/sw.js" "${PAGE}/sw.js" @ONLY)
  return()
endif()

if(NOT IS_DIRECTORY "${VEKMORA_WEB_ICONS}")
  message(FATAL_ERROR "VEKMORA_WEB_ICONS must name the folder of icons a host build drew (vekmora_web_icons)")
endif()
# The page calls the replay reader before it starts a game to watch a replay (applib/replay_check.h), and its
# controls panel hands its settings to the game's reading of them (applib/controls_place_page.cpp), both in
# memory it takes from the game's heap.
target_link_options(vekmora PRIVATE
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_CheckReplayText,_VekmoraApplyControls,_VekmoraControlsLayout,_VekmoraControlsCodes
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8)
set(page ${CMAKE_BINARY_DIR}/page)
set(web_source ${PROJECT_SOURCE_DIR}/platform/web)
list(TRANSFORM WEB_PAGE_ICONS PREPEND ${VEKMORA_WEB_ICONS}/ OUTPUT_VARIABLE icon_files)
list(TRANSFORM WEB_PAGE_TEMPLATES PREPEND ${web_source}/ OUTPUT_VARIABLE template_files)
add_custom_command(
  OUTPUT ${page}/index.html ${page}/manifest.webmanifest ${page}/sw.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${page}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/vekmora.js ${CMAKE_BINARY_DIR}/vekmora.wasm ${icon_files}
          ${page}
  COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DSOURCE=${web_source} -DTITLE=${VEKMORA_TITLE}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS vekmora ${icon_files} ${template_files} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Making the page")
add_custom_target(vekmora_page ALL DEPENDS ${page}/index.html ${page}/manifest.webmanifest ${page}/sw.js)
