#!/usr/bin/env bash
# The extension's two flavours: each is its header, the shared logic file unchanged and its footer (one
# logic, generated, not two copies); each says which shell versions it is for; gjs loads the GNOME 43-44
# flavour as a legacy script and the GNOME 45+ flavour as an ES module (the shell's own Extension class, which
# only exists inside gnome-shell, replaced by a stand-in), and both hand the shell what it expects.
#   check-flavours.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
uuid=tappadoo@tappadoo.org
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

for flavour in 43 45; do
    generated=$build_dir/$flavour/$uuid/extension.js
    if ! cmp -s "$generated" <(cat "$source_dir/flavour-$flavour-head.js" "$source_dir/service.js" \
                                   "$source_dir/flavour-$flavour-tail.js"); then
        fail "flavour $flavour is not its header, service.js and its footer"
    fi
done

versions() { gjs -c "print(JSON.parse(new TextDecoder().decode(imports.gi.GLib.file_get_contents('$1')[1]))['shell-version'].join(' '))"; }
[ "$(versions "$build_dir/43/$uuid/metadata.json")" = "43 44" ] || fail "flavour 43 metadata: $(versions "$build_dir/43/$uuid/metadata.json")"
# Every GNOME from 45 to the newest the extension was run on (51): one left out is refused as out of date.
[ "$(versions "$build_dir/45/$uuid/metadata.json")" = "45 46 47 48 49 50 51" ] ||
    fail "flavour 45 metadata: $(versions "$build_dir/45/$uuid/metadata.json")"

# Clutter is mutter's own and St the shell's; plain gjs finds their type libraries only in their folders.
typelibs=$(dirname "$(find /usr/lib -name 'Clutter-*.typelib' -path '*mutter*' 2>/dev/null | sort | tail -n 1)")
shell_typelibs=$(dirname "$(find /usr/lib -name 'St-*.typelib' -path '*gnome-shell*' 2>/dev/null | sort | tail -n 1)")
export GI_TYPELIB_PATH=$typelibs:$shell_typelibs${GI_TYPELIB_PATH:+:$GI_TYPELIB_PATH}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# GNOME 43-44: a legacy script with init() returning an object with enable() and disable().
if ! out=$(gjs -c "
    imports.searchPath.unshift('$build_dir/43/$uuid');
    const extension = imports.extension;
    if (typeof extension.init !== 'function') throw new Error('no init()');
    const object = extension.init();
    for (const name of ['enable', 'disable'])
        if (typeof object[name] !== 'function') throw new Error('no ' + name + '()');
    if (typeof extension.TappadooShellService !== 'function') throw new Error('no service class');
    print('ok');" 2>&1) || [ "$out" != ok ]; then
    fail "gjs does not load flavour 43: $out"
fi

# GNOME 45+: an ES module whose default export extends the shell's Extension class.
mkdir -p "$work/45"
# The shell's user-interface modules likewise (an empty module each).
sed -e "s|'resource:///org/gnome/shell/extensions/extension.js'|'./extension-stand-in.js'|" \
    -e "s|'resource:///org/gnome/shell/ui/[a-zA-Z]*\.js'|'./ui-stand-in.js'|" \
    "$build_dir/45/$uuid/extension.js" >"$work/45/extension.js"
grep -q "extension-stand-in.js" "$work/45/extension.js" || fail "flavour 45 does not import the shell's Extension class"
if grep -q "resource:///" "$work/45/extension.js"; then
    fail "flavour 45 imports a shell module the check has no stand-in for: $(grep "resource:///" "$work/45/extension.js")"
fi
echo 'export {};' >"$work/45/ui-stand-in.js"
cat >"$work/45/extension-stand-in.js" <<'JS'
export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
    }
}
JS
cat >"$work/45/check.js" <<'JS'
import TappadooExtension from './extension.js';
import {Extension} from './extension-stand-in.js';
const extension = new TappadooExtension({uuid: 'tappadoo@tappadoo.org'});
if (!(extension instanceof Extension))
    throw new Error('the default export does not extend Extension');
for (const name of ['enable', 'disable']) {
    if (typeof extension[name] !== 'function')
        throw new Error(`no ${name}()`);
}
print('ok');
JS
if ! out=$(gjs -m "$work/45/check.js" 2>&1) || [ "$out" != ok ]; then
    fail "gjs does not load flavour 45 as a module: $out"
fi

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "both flavours: same logic, loaded by gjs"
