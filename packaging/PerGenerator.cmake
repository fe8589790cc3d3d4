# Read by CPack once per generator (CPACK_PROJECT_CONFIG_FILE), before it installs anything.

# Every time recorded in a package is the commit's: the staged files' times (StagedFiles.cmake) and the
# headers strip writes into the Windows binaries. SOURCE_DATE_EPOCH wins when it is set.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND git -C "${CPACK_TAPPADOO_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT commit_time MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No SOURCE_DATE_EPOCH and no git history to take the package's times from")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
endif()

# What differs between the kinds of package.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}")
elseif(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}-setup")
endif()
