# shellcheck shell=bash
# Sourced by the other scripts here: the environment every Wine command runs with.
# Quiet, but a missing DLL is still reported; no prompts for Mono or Gecko; and no entries in the host's menus
# for the shortcuts programs make inside the prefix (the installer's Start-menu shortcut).
export WINEDEBUG=${WINEDEBUG:--all,err+module}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=,winemenubuilder.exe=d}
