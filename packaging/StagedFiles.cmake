# Run by CPack after staging the files and before packing them (CPACK_PRE_BUILD_SCRIPTS).
#
# Packages record each file's time and mode: set them all to the commit's time (SOURCE_DATE_EPOCH, set by
# PerGenerator.cmake) and to fixed modes, so that a package does not depend on when, where or by whom it was
# built. For the NSIS installer, also write the lists of files to install and to remove, in sorted order (its
# own recursive `File /r` would follow the order of the file system).
set(epoch "$ENV{SOURCE_DATE_EPOCH}")

set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
foreach(step
        "-type;d;-exec;chmod;0755;{};+"
        "-type;f;-perm;/0111;-exec;chmod;0755;{};+"
        "-type;f;!;-perm;/0111;-exec;chmod;0644;{};+"
        "-exec;touch;--no-dereference;--date=@${epoch};{};+")
  execute_process(COMMAND find "${staged}" ${step} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

if(CPACK_GENERATOR STREQUAL "NSIS")
  # file(GLOB_RECURSE) lists in lexicographic order.
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${staged}" "${staged}/*")
  file(GLOB_RECURSE directories LIST_DIRECTORIES true RELATIVE "${staged}" "${staged}/*")
  list(REMOVE_ITEM directories ${files})

  set(install "!macro InstallStagedFiles\n")
  set(uninstall "!macro UninstallStagedFiles\n")
  set(current_directory "-")
  foreach(file IN LISTS files)
    get_filename_component(directory "${file}" DIRECTORY)
    string(REPLACE "/" "\\" windows_file "${file}")
    string(REPLACE "/" "\\" windows_directory "${directory}")
    if(NOT directory STREQUAL current_directory)
      if(directory STREQUAL "")
        string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
      else()
        string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_directory}\"\n")
      endif()
      set(current_directory "${directory}")
    endif()
    string(APPEND install "  File \"${staged}/${file}\"\n")
    string(APPEND uninstall "  Delete \"$INSTDIR\\${windows_file}\"\n")
  endforeach()
  # Deepest first; only empty folders go, so whatever the user put there stays.
  list(REVERSE directories)
  foreach(directory IN LISTS directories)
    string(REPLACE "/" "\\" windows_directory "${directory}")
    string(APPEND uninstall "  RMDir \"$INSTDIR\\${windows_directory}\"\n")
  endforeach()
  string(APPEND install "  SetOutPath \"$INSTDIR\"\n!macroend\n")
  string(APPEND uninstall "!macroend\n")
  file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/StagedFiles.nsh" "${install}${uninstall}")
endif()
