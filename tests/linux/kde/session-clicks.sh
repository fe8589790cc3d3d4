#!/usr/bin/env bash
# The headless KWin session and its independent input: fake_input_clicker's clicks reach a native Wayland
# window on their exact pixels and buttons, in order, the first one included; a program without a grant gets
# no fake input, and a grant given to a running session lets it in.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
enter_session
start_observer

# The corners and the middle of the 1280x800 output, both buttons. Expected: the observer's button number.
cases=(
    "0 0 left 1"
    "1279 0 right 3"
    "640 400 left 1"
    "0 799 right 3"
    "1279 799 left 1"
    "17 523 left 1"
)
script="" expected=""
for case in "${cases[@]}"; do
    read -r x y button number <<<"$case"
    script+="click $x $y $button 20"$'\n'
    expected+="press $number $x $y"$'\n'"release $number $x $y"$'\n'
done
printf '%s' "$script" | "$TAPPADOO_FAKE_INPUT_CLICKER" >"$work/clicker.out" || fail "the clicker failed"
[ "$(head -n 1 "$work/clicker.out")" = ready ] || fail "the clicker did not say ready first: $(cat "$work/clicker.out")"
# The clicker says each event once it left, with its time.
[ "$(grep -cE '^(move|press|release) .*monotonic_us=[0-9]+$' "$work/clicker.out")" -eq $((3 * ${#cases[@]})) ] ||
    fail "the clicker did not report each event: $(cat "$work/clicker.out")"
wait_for_observer_lines $((2 * ${#cases[@]})) || true
actual=$(observer_presses)
[ "$actual"$'\n' = "$expected" ] || fail "the observer saw"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"

# A line the clicker does not understand stops it with status 2 before anything is sent.
for bad in "click 1 2 middle 5" "press" "move 1" "wait -1" "jump 1 2" "click 1 2 left 5 extra"; do
    status=0
    printf '%s\n' "$bad" | "$TAPPADOO_FAKE_INPUT_CLICKER" >/dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "'$bad' ended with status $status, not 2"
done

# A copy of the clicker is another executable: KWin offers it nothing until the session grants it.
mkdir "$work/copy"
cp "$TAPPADOO_FAKE_INPUT_CLICKER" "$work/copy/clicker"
status=0
echo "click 300 300 left 5" | "$work/copy/clicker" >"$work/copy.out" 2>"$work/copy.err" || status=$?
[ "$status" -eq 3 ] || fail "an ungranted clicker ended with status $status, not 3: $(cat "$work/copy.err")"
grep -q 'does not offer org_kde_kwin_fake_input' "$work/copy.err" || fail "no reason said: $(cat "$work/copy.err")"
bash "$TAPPADOO_KDE_SESSION_SCRIPT" grant "$work/copy/clicker" "$TAPPADOO_KDE_SESSION" >/dev/null
echo "click 300 300 left 5" | "$work/copy/clicker" >/dev/null 2>"$work/copy.err" ||
    fail "the granted copy still gets no fake input: $(cat "$work/copy.err")"
wait_for_observer_lines $((2 * ${#cases[@]} + 2)) || true
[ "$(observer_presses | tail -n 2)" = $'press 1 300 300\nrelease 1 300 300' ] ||
    fail "the granted copy's click did not land: $(observer_presses | tail -n 2)"
echo "PASS: ${#cases[@]} clicks landed exactly; an ungranted program was refused, then granted"
