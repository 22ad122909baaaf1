# What `cmake --install` puts into a prefix, and the .deb holds: the program,
# the example list and its sounds (found through the XDG data folders), the
# launcher, icons and metainfo, the manual pages and the documents.
set(docs ${PROJECT_BINARY_DIR}/packaging)
set(icons ${PROJECT_SOURCE_DIR}/src/ui/icons)

# Debian wants the manual page and the changelog compressed, and
# reproducibly (no name or time in the archive).
function(pikarin_compressed target source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  set(built_documents ${built_documents} ${output} PARENT_SCOPE)
endfunction()

configure_file(${PROJECT_SOURCE_DIR}/docs/man/pikarin.1.in ${docs}/pikarin.1 @ONLY)
pikarin_compressed(pikarin_manual ${docs}/pikarin.1 ${docs}/pikarin.1.gz)
configure_file(${PROJECT_SOURCE_DIR}/docs/man/ja/pikarin.1.in ${docs}/ja/pikarin.1 @ONLY)
pikarin_compressed(pikarin_manual_ja ${docs}/ja/pikarin.1 ${docs}/ja/pikarin.1.gz)

# Every package holds these two (under the name of a package that is its own
# upstream); the manual pages send the reader to the README for the list file.
pikarin_compressed(pikarin_changelog ${CMAKE_CURRENT_LIST_DIR}/changelog ${docs}/changelog.gz)
pikarin_compressed(pikarin_readme ${PROJECT_SOURCE_DIR}/README.md ${docs}/README.md.gz)

# Installing copies nothing unless all it copies is built: a folder where only
# the program was built (`--target pikarin`) has no manual pages.
install(CODE "
  foreach(file IN ITEMS $<TARGET_FILE:pikarin> ${built_documents})
    if(NOT EXISTS \"\${file}\")
      message(FATAL_ERROR \"Not built: \${file}\\n\"
        \"Nothing was installed: run cmake --build ${PROJECT_BINARY_DIR} first.\")
    endif()
  endforeach()
")

install(TARGETS pikarin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The example list and sounds go in through a script that keeps a user's own
# files: see InstallExamples.cmake.
set(example_files)
foreach(name pikarin.dat chi.wav yontou.wav santou.wav nitou.wav ichitou.wav atari.wav)
  list(APPEND example_files ${PROJECT_SOURCE_DIR}/examples/${name})
endforeach()
# The Shift_JIS example of earlier releases, which installing replaces.
set(former_examples 24b5c30ae82ff7e9087e6374cd59228651f59c2dbfa83f16ad2f051057509593)
install(CODE "
  set(PIKARIN_EXAMPLE_FILES \"${example_files}\")
  set(PIKARIN_EXAMPLE_SOURCE \"${PROJECT_SOURCE_DIR}/examples\")
  set(PIKARIN_EXAMPLE_DESTINATION \"${CMAKE_INSTALL_DATADIR}/pikarin\")
  set(PIKARIN_FORMER_EXAMPLES \"${former_examples}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallExamples.cmake)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${PIKARIN_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${PIKARIN_APP_ID}.metainfo.xml.in
  ${docs}/${PIKARIN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${docs}/${PIKARIN_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The window's own 16 and 32 pixel icons, which src/ui also builds in, and the
# larger ones made from the SVG.
foreach(size 16 32 48 64 128)
  install(FILES ${icons}/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${PIKARIN_APP_ID}.png)
endforeach()
install(FILES ${icons}/pikarin.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${PIKARIN_APP_ID}.svg)

install(FILES ${docs}/pikarin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${docs}/ja/pikarin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${docs}/changelog.gz ${docs}/README.md.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
