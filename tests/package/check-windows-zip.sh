#!/usr/bin/env bash
# Checks the Windows zip: check-windows-zip.sh ZIP VERSION
# It holds exactly the program, its hook library and the read-me; both binaries are 64-bit, stripped, together
# at most 1.5 MB, and import only DLLs that come with Windows (a missing runtime DLL would stop the program on
# a machine without the compiler); the read-me names the version and has Windows line ends.
set -euo pipefail
zip=${1:?usage: check-windows-zip.sh ZIP VERSION}
version=${2:?usage: check-windows-zip.sh ZIP VERSION}
objdump=x86_64-w64-mingw32-objdump
max_pair_bytes=1500000
# DLLs every 64-bit Windows from 7 on has in its system folder.
system_dlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
 shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winmm.dll "

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

listing=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "Hookmate.dll ReadMe.txt Tappadoo.exe " ] || fail "the zip holds: $listing"
unzip -q "$zip" -d "$work"

pair_bytes=0
for binary in Tappadoo.exe Hookmate.dll; do
    file="$work/$binary"
    [ -f "$file" ] || continue
    pair_bytes=$((pair_bytes + $(stat -c %s "$file")))
    header=$("$objdump" -f "$file")
    grep -q 'file format pei-x86-64' <<<"$header" || fail "$binary is not a 64-bit Windows binary"
    if grep -Eq 'HAS_SYMS|HAS_DEBUG' <<<"$header"; then
        fail "$binary is not stripped: $(grep flags <<<"$header")"
    fi
    imports=$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    [ -n "$imports" ] || fail "$binary imports nothing (objdump found no import table)"
    for dll in $imports; do
        lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
        [[ "$system_dlls" == *" $lower "* ]] || fail "$binary imports $dll, which Windows does not ship"
    done
    echo "$binary: $(stat -c %s "$file") bytes, imports $(echo $imports)"
done
[ "$pair_bytes" -le "$max_pair_bytes" ] || fail "Tappadoo.exe and Hookmate.dll take $pair_bytes bytes (> $max_pair_bytes)"
echo "pair: $pair_bytes bytes"

readme="$work/ReadMe.txt"
if [ -f "$readme" ]; then
    head -n 1 "$readme" | grep -q "^Tappadoo $version for Windows" || fail "ReadMe.txt does not start with the version $version"
    lines=$(wc -l <"$readme")
    crlf_lines=$(grep -c $'\r$' "$readme" || true)
    [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf_lines" ] || fail "ReadMe.txt: $crlf_lines of $lines lines end in CR LF"
fi

[ "$failures" -eq 0 ] && echo "OK: $zip"
[ "$failures" -eq 0 ]
