# The Debian package: `cmake --build build --target package` (or `make package`)
# writes build/pikarin_<version>_amd64.deb.

# Debian wants the manual page and the changelog compressed, and
# reproducibly (no name or time in the archive).
function(pikarin_compressed target source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

set(docs ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/docs/man/pikarin.1.in ${docs}/pikarin.1 @ONLY)
pikarin_compressed(pikarin_manual ${docs}/pikarin.1 ${docs}/pikarin.1.gz)
install(FILES ${docs}/pikarin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
configure_file(${PROJECT_SOURCE_DIR}/docs/man/ja/pikarin.1.in ${docs}/ja/pikarin.1 @ONLY)
pikarin_compressed(pikarin_manual_ja ${docs}/ja/pikarin.1 ${docs}/ja/pikarin.1.gz)
install(FILES ${docs}/ja/pikarin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)

# Every package holds these two (under the name of a package that is its own
# upstream); the manual pages send the reader to the README for the list file.
pikarin_compressed(pikarin_changelog ${CMAKE_CURRENT_LIST_DIR}/changelog ${docs}/changelog.gz)
pikarin_compressed(pikarin_readme ${PROJECT_SOURCE_DIR}/README.md ${docs}/README.md.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${docs}/changelog.gz ${docs}/README.md.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "ピカリン開発チーム <pikarin@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check New Year lottery postcards against the winning numbers")
# CPack indents every line and turns an empty line into Debian's " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "ピカリン (Pikarin) checks the numbers of New Year lottery postcards
(お年玉付年賀はがき) against the year's winning list. The number is typed
from its last digit towards its first; after every digit only the winning
numbers that still agree are kept, so most postcards end as a miss after one
or two keys. A win puts the prize name on the clipboard, plays the prize's
sound and shows it in a dialog.

The package holds an example list with its sounds in /usr/share/pikarin/;
a list of one's own goes into ~/.local/share/pikarin/.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, where dpkg-shlibdeps cannot see them: SDL2 and SDL2_mixer
# once the window is shown (without them the first sound ends the program), and the
# substitute fonts. Qt's X11 platform plugin comes with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libsdl2-2.0-0, libsdl2-mixer-2.0-0, fonts-ipafont-mincho, fonts-ipafont-gothic")
# Qt's own texts (the entry box's context menu) in Japanese; without it they are English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# Installed files keep Debian's modes, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
