# shellcheck shell=bash
# Sourced by the other scripts here: the environment every Wine command runs with.
# Quiet, but a missing DLL is still reported; no prompts for Mono or Gecko.
export WINEDEBUG=${WINEDEBUG:--all,err+module}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
