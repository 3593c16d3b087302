# The desktop files and the Debian package (`cpack -G DEB` in the build
# folder gives brellow_VERSION_ARCH.deb). Included after every program's
# folder, so that what is packaged follows the targets that exist.

install(FILES ${PROJECT_SOURCE_DIR}/data/icons/hicolor/scalable/apps/brellow.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The menu entry starts the settings window; without that program there is
# nothing for it to start.
if(TARGET brellow-settings)
  install(FILES ${PROJECT_SOURCE_DIR}/data/brellow-settings.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brellow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps your Trash small by packing trashed items into archives")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brellow maintainers <maintainers@brellow.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION
  "A background helper, brellowd, packs every item of your Trash folders into
a zip or 7z archive in the same Trash folder, removes the original plainly
or by secure overwriting, and removes archives older than the age you
choose. The command brellow asks the helper for its state, starts or stops
a pass, and lists or extracts the archives from a terminal.")
# The package carries the programs without their debugging information.
set(CPACK_STRIP_FILES ON)
# The Qt and C++ libraries come from dpkg-shlibdeps; the tools the helper
# runs and the session bus it talks on are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "p7zip-full, zip, dbus")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
