# Run by CPack after it made the packages (CPACK_POST_BUILD_SCRIPTS): writes the zip and the Debian package
# again so that they depend on nothing but the staged files, whose times and modes StagedFiles.cmake fixed.
# - CPack's zip lists the files in the order of the file system and stores access and change times: written
#   again by zip, sorted by name, with only the modification times and modes, in UTC.
# - CPack's Debian package stamps its ar members with the time of packing: built again by dpkg-deb from its own
#   contents, which stamps them with SOURCE_DATE_EPOCH (set by PerGenerator.cmake) and sorts the entries.
#   CPack's Installed-Size is the disk space the staged files take, which differs from one file system to
#   another (tmpfs or ext4): counted again from the contents as dpkg-gencontrol counts, each file's size in
#   KiB rounded up and 1 KiB for any other entry.
if(CPACK_GENERATOR STREQUAL "ZIP")
  find_program(zip_program zip REQUIRED)
  set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${staged}" "${staged}/*")
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(REMOVE "${package}")
    # -X: no extra fields (owner, access time); -D: no folder entries; -q: quiet.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${zip_program} -X -D -q -9 "${package}" ${files}
                    WORKING_DIRECTORY "${staged}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
elseif(CPACK_GENERATOR STREQUAL "DEB")
  find_program(dpkg_deb dpkg-deb REQUIRED)
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND ${dpkg_deb} --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
    set(kib 0)
    foreach(entry IN LISTS entries)
      file(RELATIVE_PATH relative "${tree}" "${entry}")
      if(relative MATCHES "^DEBIAN(/|$)")
        continue()
      elseif(NOT IS_SYMLINK "${entry}" AND NOT IS_DIRECTORY "${entry}")
        file(SIZE "${entry}" bytes)
        math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
      else()
        math(EXPR kib "${kib} + 1")
      endif()
    endforeach()
    file(READ "${tree}/DEBIAN/control" control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
    execute_process(COMMAND find "${tree}" -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
                    COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${package}")
    execute_process(COMMAND ${dpkg_deb} --root-owner-group -Zxz --build "${tree}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
  endforeach()
endif()
