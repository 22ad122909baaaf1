# Installs the example list and its sounds into share/pikarin/ of the prefix,
# but never over a user's own: with `--prefix ~/.local` that folder is the
# user's list folder. A file there that differs from the example (and from
# every earlier example, which installing replaces) is kept and named.
# Set by the install step before this runs: PIKARIN_EXAMPLE_FILES,
# PIKARIN_EXAMPLE_DESTINATION and PIKARIN_FORMER_EXAMPLES (SHA-256 sums).
set(destination "${PIKARIN_EXAMPLE_DESTINATION}")
if(NOT IS_ABSOLUTE "${destination}")
  set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
endif()

set(kept "")
foreach(source IN LISTS PIKARIN_EXAMPLE_FILES)
  get_filename_component(name "${source}" NAME)
  set(installed "$ENV{DESTDIR}${destination}/${name}")
  if(IS_SYMLINK "${installed}" OR IS_DIRECTORY "${installed}")
    list(APPEND kept "${installed}")
    continue()
  endif()
  if(EXISTS "${installed}")
    file(SHA256 "${source}" example)
    file(SHA256 "${installed}" present)
    # list(FIND), not IN_LIST: install scripts run without the project's policies.
    list(FIND PIKARIN_FORMER_EXAMPLES "${present}" former)
    if(NOT present STREQUAL example AND former EQUAL -1)
      list(APPEND kept "${installed}")
      continue()
    endif()
  endif()
  file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${source}")
endforeach()

foreach(file IN LISTS kept)
  message(STATUS "Keeping: ${file} (differs from the example: your own file is left as it is)")
endforeach()
if(kept)
  message(STATUS "ピカリン: 変更された ${destination}/ のファイルはそのまま残しました。"
    "例のファイルは ${PIKARIN_EXAMPLE_SOURCE}/ にあります。")
endif()
