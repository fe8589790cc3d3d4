# shellcheck shell=bash
# Sourced by the other scripts here: the environment every Wine command of the tests runs with.
# Quiet, but a missing DLL is still reported; no prompts for Mono or Gecko.
export WINEDEBUG=${WINEDEBUG:--all,err+module}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# With the Japanese locale Wine puts a Japanese font in place of "MS UI Gothic" and the system fonts, so the
# program's Japanese message texts render.
if locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
else
    echo "note: no ja_JP.UTF-8 locale (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8); Japanese texts may not render" >&2
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
fi
