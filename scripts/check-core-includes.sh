#!/usr/bin/env bash
# Fails when a file of the portable core includes anything but the C++ standard library or the project's
# own headers. Front ends (src/platform/<name>) and the hook library are not part of the core.
set -euo pipefail
src=${1:?usage: check-core-includes.sh SRC_DIR}
allowed='algorithm|array|atomic|cassert|cerrno|charconv|chrono|cinttypes|climits|cmath|compare|condition_variable|cstddef|cstdint|cstdio|cstdlib|cstring|cwchar|cwctype|initializer_list|deque|exception|filesystem|fstream|functional|ios|iosfwd|istream|iterator|limits|list|map|memory|mutex|new|numeric|optional|ostream|random|ratio|set|span|sstream|stdexcept|stop_token|streambuf|string|string_view|system_error|thread|tuple|type_traits|unordered_map|utility|variant|vector'
files=$(find "$src/app" "$src/ui" "$src/events" "$src/eventfile" "$src/record" "$src/play" \
             -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) ; \
        find "$src/platform" -maxdepth 1 -type f -name '*.h')
bad=0
checked=0
for f in $files; do
  checked=$((checked + 1))
  while IFS= read -r line; do
    hdr=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]+)>.*/\1/' <<<"$line")
    if ! grep -qxE "($allowed)" <<<"$hdr"; then
      echo "$f: not a standard header: <$hdr>"
      bad=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$f" || true)
  # Quoted includes must name the project's own core headers.
  while IFS= read -r inc; do
    if [ ! -f "$src/$inc" ] || [[ "$inc" == platform/*/* ]]; then
      echo "$f: includes \"$inc\", which is not a core header"
      bad=1
    fi
  done < <(grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$f" | sed -E 's/.*"([^"]+)"/\1/' || true)
done
[ "$checked" -gt 0 ] || { echo "no core files found under $src"; exit 1; }
[ "$bad" -eq 0 ] && echo "$checked core files include only standard and core headers"
exit "$bad"
