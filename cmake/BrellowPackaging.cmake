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

# The helper's user unit names the installed helper by its path, which is
# known only when installing (cmake --install --prefix, DESTDIR).
install(CODE "
  set(BRELLOW_HELPER \"\${CMAKE_INSTALL_PREFIX}/${BRELLOW_RESOURCE_SUBDIR}/brellowd\")
  configure_file(${PROJECT_SOURCE_DIR}/data/brellowd.service.in
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BRELLOW_USER_UNIT_DIR}/brellowd.service\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BRELLOW_USER_UNIT_DIR}/brellowd.service\")
")

# What a Debian desktop expects beside the programs: their manual pages and the
# package's changelog (both compressed as Debian's policy asks, without a time
# stamp so that a build gives the same bytes each time), its copyright, the
# completion of brellow for bash, and the metadata of software centres.
find_program(BRELLOW_GZIP gzip REQUIRED)
function(brellow_compressed source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${BRELLOW_GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

set(brellow_man_pages brellow)
if(TARGET brellow-settings)
  list(APPEND brellow_man_pages brellow-settings)
endif()
set(brellow_compressed_files)
foreach(page IN LISTS brellow_man_pages)
  brellow_compressed(${PROJECT_SOURCE_DIR}/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  list(APPEND brellow_compressed_files ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man ${CMAKE_BINARY_DIR}/doc)
brellow_compressed(${PROJECT_SOURCE_DIR}/data/debian/changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
list(APPEND brellow_compressed_files ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_target(brellow_compressed_docs ALL DEPENDS ${brellow_compressed_files})
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz ${PROJECT_SOURCE_DIR}/data/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brellow)

# bash-completion loads a command's completion from the file named after it in
# DATADIR/bash-completion/completions of its own prefix (its pkg-config
# completionsdir) and of every folder of XDG_DATA_DIRS.
set(BRELLOW_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    CACHE STRING "Where brellow's bash completion is installed, relative to the prefix")
install(FILES ${PROJECT_SOURCE_DIR}/completion/brellow.bash
        DESTINATION ${BRELLOW_BASH_COMPLETION_DIR} RENAME brellow)
# fish's own folder for the completions of programs installed with it.
install(FILES ${PROJECT_SOURCE_DIR}/completion/brellow.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

if(TARGET brellow-settings)
  install(FILES ${PROJECT_SOURCE_DIR}/data/com.ostrella.brellow.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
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
# Qt's own translations: the window's standard dialogs (the folder chooser)
# in the user's language, as Brellow's own texts are.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
