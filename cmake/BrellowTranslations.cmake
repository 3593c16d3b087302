# Translations with Qt's tools (Debian's qt6-l10n-tools): each
# translations/brellow_LANG.ts becomes brellow_LANG.qm in share/brellow/translations,
# in the build tree as in the installed tree, where the settings window and the
# command line look for the user's language (../share/brellow/translations
# beside their own program). `cmake --build build --target brellow_lupdate`
# takes the texts of the sources into every .ts file.

set(brellow_qt_bin_dir ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
find_program(BRELLOW_LRELEASE lrelease HINTS ${brellow_qt_bin_dir} REQUIRED)
find_program(BRELLOW_LUPDATE lupdate HINTS ${brellow_qt_bin_dir} REQUIRED)

set(BRELLOW_TRANSLATIONS_SUBDIR ${CMAKE_INSTALL_DATADIR}/brellow/translations)
set(brellow_qm_dir ${CMAKE_BINARY_DIR}/${BRELLOW_TRANSLATIONS_SUBDIR})
file(MAKE_DIRECTORY ${brellow_qm_dir})

file(GLOB brellow_ts_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/brellow_*.ts)
set(brellow_qm_files)
foreach(ts IN LISTS brellow_ts_files)
  get_filename_component(name ${ts} NAME_WE)
  set(qm ${brellow_qm_dir}/${name}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${BRELLOW_LRELEASE} -silent ${ts} -qm ${qm}
    DEPENDS ${ts} VERBATIM)
  list(APPEND brellow_qm_files ${qm})
endforeach()
add_custom_target(brellow_translations ALL DEPENDS ${brellow_qm_files})
install(FILES ${brellow_qm_files} DESTINATION ${BRELLOW_TRANSLATIONS_SUBDIR})

# The texts are those of the window and the command line, of the shared code
# they show, and of the helper's desktop notices. Messages the sources no longer have are dropped. The English
# file holds only the texts with a count, for their singular and plural forms
# ("%n item(s)" reads "1 item", "2 items"); the programs load it under every
# other translation.
set(brellow_lupdate_sources ${PROJECT_SOURCE_DIR}/src/pane ${PROJECT_SOURCE_DIR}/src/cli ${PROJECT_SOURCE_DIR}/src/shared
    ${PROJECT_SOURCE_DIR}/src/helper)
set(brellow_english_ts ${PROJECT_SOURCE_DIR}/translations/brellow_en.ts)
set(brellow_language_ts_files ${brellow_ts_files})
list(REMOVE_ITEM brellow_language_ts_files ${brellow_english_ts})
add_custom_target(brellow_lupdate
  COMMAND ${BRELLOW_LUPDATE} -silent -locations relative -no-obsolete ${brellow_lupdate_sources}
          -ts ${brellow_language_ts_files}
  COMMAND ${BRELLOW_LUPDATE} -silent -locations relative -no-obsolete -pluralonly ${brellow_lupdate_sources}
          -ts ${brellow_english_ts}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)

# Both programs find the translations at the same place relative to their own
# folder.
file(RELATIVE_PATH brellow_translations_from_bin
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${BRELLOW_TRANSLATIONS_SUBDIR})
foreach(program brellow brellow-settings)
  if(TARGET ${program})
    target_compile_definitions(${program} PRIVATE BRELLOW_TRANSLATIONS_FROM_BIN="${brellow_translations_from_bin}")
    add_dependencies(${program} brellow_translations)
  endif()
endforeach()
