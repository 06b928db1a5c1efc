# Installation in the usual places of a Linux system (GNUInstallDirs): the program, its menu
# entry, its icon in the hicolor theme, its AppStream metadata and its manual page; and the
# Debian package built from them by CPack (scripts/package.sh).
include(GNUInstallDirs)

set(VELTRONA_APP_ID org.veltrona.Veltrona)
set(data_dir ${PROJECT_SOURCE_DIR}/data)
set(generated ${PROJECT_BINARY_DIR}/data)

install(TARGETS veltrona RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${data_dir}/${VELTRONA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data_dir}/icons/veltrona.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VELTRONA_APP_ID}.svg)
foreach(size 16 32 48 64 128 256)
  install(FILES ${data_dir}/icons/veltrona-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${VELTRONA_APP_ID}.png)
endforeach()

# The version is written in once, here; compressed as Debian wants (best ratio, no time stamp).
configure_file(${data_dir}/${VELTRONA_APP_ID}.metainfo.xml ${generated}/${VELTRONA_APP_ID}.metainfo.xml
  @ONLY)
configure_file(${data_dir}/veltrona.1 ${generated}/veltrona.1 @ONLY)
configure_file(${data_dir}/changelog.in ${generated}/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
foreach(page veltrona.1 changelog)
  add_custom_command(OUTPUT ${generated}/${page}.gz
    COMMAND ${GZIP} -9nf -k ${generated}/${page}
    DEPENDS ${generated}/${page} VERBATIM)
  list(APPEND compressed ${generated}/${page}.gz)
endforeach()
add_custom_target(veltrona_install_data ALL DEPENDS ${compressed})

install(FILES ${generated}/${VELTRONA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/veltrona.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${data_dir}/copyright ${generated}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrona)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Veltrona <dev@veltrona.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control station for the Icom IC-7300 transceiver")
# The extended description, below the summary CPack puts first; CPack indents each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Veltrona drives the Icom IC-7300 HF transceiver over its USB serial port
with Icom's CI-V protocol: both VFOs, the receiver and transmitter
controls, keying, meters, spectrum and waterfall, frequency memories, the
EiBi schedule of shortwave broadcasters, and a CAT server that shares the
radio with other programs. Its interface is in French.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read at run time through fontconfig, and the browser the station finder opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-symbola")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libgl1-mesa-dri")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
