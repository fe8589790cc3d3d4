# Run by CPack after it made the packages (CPACK_POST_BUILD_SCRIPTS). CPack's own zip lists the files in the
# order of the file system and stores access and change times: write it again from the staged files, sorted by
# name, with only their (fixed) modification times and modes, and the times in UTC.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
find_program(zip_program zip REQUIRED)
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${staged}" "${staged}/*")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE "${package}")
  # -X: no extra fields (owner, access time); -D: no folder entries; -q: quiet.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${zip_program} -X -D -q -9 "${package}" ${files}
                  WORKING_DIRECTORY "${staged}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
