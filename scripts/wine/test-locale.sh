# shellcheck shell=bash
# Sourced by the test scripts here: the tests run the program as its Japanese users do, under the Japanese
# locale, so that Wine works with the Japanese code page (932) as their Windows does. The texts render in any
# locale (the prefix links the fonts, see fonts.sh); this is about the code page, not the glyphs.
if locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
else
    echo "note: no ja_JP.UTF-8 locale (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8); testing under C.UTF-8" >&2
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
fi
