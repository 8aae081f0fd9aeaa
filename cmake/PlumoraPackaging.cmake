# What `cmake --install` puts in place, and the Debian package CPack makes of it
# (scripts/package): the programs in bin/, the desktop entry, the brand icon in the
# hicolor theme (the SVG and PNGs drawn from it at build time) and the AppStream
# metadata.
include(GNUInstallDirs)

set(PLUMORA_APP_ID kr.plumora.desktop)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging/linux)
set(icon_svg ${PROJECT_SOURCE_DIR}/ui/brand/plumora-mark.svg)
set(PLUMORA_ICON_SIZES 16 24 32 48 64 128 256 512)

# Installing never builds the tests and benchmarks of the tree: scripts/package builds
# what it installs, and the package test builds `plumora_installed`.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Programs are installed once every folder has defined its targets: the backup
# service's target comes from a folder of its own when it is there.
function(plumora_install_programs)
  set(programs)
  foreach(program plumora plumora-cli plumora-backupd)
    if(TARGET ${program})
      list(APPEND programs ${program})
    endif()
  endforeach()
  install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_custom_target(plumora_installed)
  add_dependencies(plumora_installed ${programs} plumora_icons)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL plumora_install_programs)

install(FILES ${packaging_dir}/${PLUMORA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/${PLUMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PLUMORA_APP_ID}.svg)

# The PNG sizes of the icon, drawn from the brand mark by rsvg-convert (librsvg2-bin).
find_program(RSVG_CONVERT rsvg-convert)
set(icon_pngs)
if(RSVG_CONVERT)
  foreach(size ${PLUMORA_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${PLUMORA_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon_svg}
      DEPENDS ${icon_svg}
      VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "rsvg-convert not found: the icon is installed as SVG only")
endif()
add_custom_target(plumora_icons DEPENDS ${icon_pngs})

# The Debian package. Its dependencies are those of the libraries the programs link
# (dpkg-shlibdeps; Debian's Qt WebEngine brings its helper process with it, which the
# package test checks). The colour emoji and the Korean fallback faces are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plumora)
set(CPACK_PACKAGE_VENDOR PLUMORA)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Runs a badminton club's playing evening")
set(CPACK_PACKAGE_DESCRIPTION
    "One operator keeps every court busy with fair doubles, made by an automatic\nmatching search or by hand; a second window shows the players who plays where\nand who is next. Everything stays on the machine in one SQLite file.")
set(CPACK_PACKAGE_CONTACT "PLUMORA <plumora@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
