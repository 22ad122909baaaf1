# The Debian package: `cmake --build build --target package` (or `make package`)
# writes build/pikarin_<version>_amd64.deb.

# Debian wants these two documents in every package, the changelog compressed
# (under the name of a package that is its own upstream).
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  VERBATIM)
add_custom_target(pikarin_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pikarin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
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
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/pikarin/pikarin)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, where dpkg-shlibdeps cannot see them: SDL2_mixer at the
# first sound (without it the first key ends the program), Qt's X11 platform
# plugin (without it no window opens), and the substitute fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libsdl2-mixer-2.0-0, qt6-qpa-plugins, fonts-ipafont-mincho, fonts-ipafont-gothic")
# Installed files keep Debian's modes, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
