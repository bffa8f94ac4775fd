# What `cmake --install` places and the Debian package holds: the programs, the launcher, the icons, the
# AppStream metainfo, the manual pages and the documents.
include(GNUInstallDirs)

set(VEKMORA_DATA ${PROJECT_SOURCE_DIR}/data)
set(VEKMORA_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/vekmora)

# Where software centres fetch the screenshot from: the picture the build makes below, published.
set(VEKMORA_SCREENSHOT_URL "" CACHE STRING "https address of the published screenshot, for the metainfo")

# The screenshot: the simulator's picture of the last of 2400 frames, seed 1, with scripted keys.
set(screenshot ${CMAKE_BINARY_DIR}/screenshot.png)
add_custom_command(
  OUTPUT ${screenshot}
  COMMAND vekmora-sim --frames 2400 --keys ${VEKMORA_DATA}/screenshot.keys --png 2399:${screenshot}
  DEPENDS vekmora-sim ${VEKMORA_DATA}/screenshot.keys
  COMMENT "Making the screenshot")

# Manual pages and the change log are installed compressed, without a time stamp, as Debian wants them.
set(compressed_files)
foreach(file vekmora.6 vekmora-sim.6 changelog)
  set(compressed ${CMAKE_BINARY_DIR}/compressed/${file}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
    COMMAND gzip -9nc ${VEKMORA_DATA}/${file} > ${compressed}
    DEPENDS ${VEKMORA_DATA}/${file})
  list(APPEND compressed_files ${compressed})
endforeach()
add_custom_target(vekmora_install_files ALL DEPENDS ${screenshot} ${compressed_files})

if(VEKMORA_SCREENSHOT_URL)
  set(VEKMORA_METAINFO_SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The ship firing at the waves, the heads-up display at the top</caption>
      <image type=\"source\" width=\"640\" height=\"480\">${VEKMORA_SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>")
else()
  set(VEKMORA_METAINFO_SCREENSHOTS "")
endif()
configure_file(${VEKMORA_DATA}/vekmora.metainfo.xml.in ${CMAKE_BINARY_DIR}/vekmora.metainfo.xml @ONLY)

# The last install into a prefix is recorded where cpack, whose staged install rewrites install_manifest.txt,
# does not write; `cmake --build build/release --target uninstall` removes what it lists.
set(VEKMORA_INSTALL_RECORD ${CMAKE_BINARY_DIR}/vekmora-install-record.cmake)
set(install_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo
                    ${CMAKE_INSTALL_MANDIR}/man6 ${VEKMORA_DOCDIR}/docs)
foreach(size ${VEKMORA_ICON_SIZES})
  list(APPEND install_folders ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "set(phase begin)
set(record [==[${VEKMORA_INSTALL_RECORD}]==])
set(folders [==[${install_folders}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/install-record.cmake]==])")
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DRECORD=${VEKMORA_INSTALL_RECORD} -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing what the last cmake --install of this tree placed"
  VERBATIM)

install(TARGETS vekmora vekmora-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VEKMORA_DATA}/vekmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${VEKMORA_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/vekmora.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/vekmora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/compressed/vekmora.6.gz ${CMAKE_BINARY_DIR}/compressed/vekmora-sim.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${screenshot} ${VEKMORA_DATA}/copyright
              ${CMAKE_BINARY_DIR}/compressed/changelog.gz
        DESTINATION ${VEKMORA_DOCDIR})
# The README's own picture, where its link looks for it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/screenshot.png DESTINATION ${VEKMORA_DOCDIR}/docs)

install(CODE "set(phase end)
set(record [==[${VEKMORA_INSTALL_RECORD}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/install-record.cmake]==])")

# The Debian package: `cpack -G DEB` in the build folder, offline.
set(CPACK_PACKAGE_NAME vekmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(VEKMORA_PACKAGE_CONTACT "Vekmora developers <vekmora@vekmora.invalid>"
    CACHE STRING "The package's maintainer, as Name <address>")
set(CPACK_PACKAGE_CONTACT ${VEKMORA_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "horizontally scrolling shooter drawn in text sprites")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Steer a ship drawn in text through waves of eleven kinds of emoticon enemies
that come faster and tougher as time goes on, in a 640x480 window at 60 frames
per second. The arrow keys move the ship, the space bar fires.

The package also holds vekmora-sim, which runs the game headless and
deterministically with scripted keys and records each frame.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the font is read at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
# The simulator loads FFmpeg's libraries only to make a clip.
get_property(CPACK_DEBIAN_PACKAGE_RECOMMENDS GLOBAL PROPERTY VEKMORA_CLIP_PACKAGES)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian-layout.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
