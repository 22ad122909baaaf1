# The Debian package: `cmake --build build --target package` (or `make package`)
# writes build/pikarin_<version>_amd64.deb, holding what Install.cmake installs.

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
# Loaded at run time, where dpkg-shlibdeps cannot see them: SDL2 once the window
# is shown (without it the first sound ends the program), alsa-lib, whose
# messages the player takes over, as the device opens, SDL2_mixer at the first
# sound that is not a WAV, and the substitute fonts. Qt's X11 platform plugin
# comes with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libsdl2-2.0-0, libsdl2-mixer-2.0-0, libasound2, fonts-ipafont-mincho, fonts-ipafont-gothic")
# Qt's own texts (the entry box's context menu) in Japanese; without it they are English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# Installed files keep Debian's modes, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
