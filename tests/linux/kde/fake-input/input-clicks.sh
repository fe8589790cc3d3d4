#!/usr/bin/env bash
# The program's fake-input playback against KWin: normalised clicks land on the primary monitor's exact pixels
# with their buttons, in order, the first of each connection included, also from a thread that did not begin
# a playback; EndPlayback releases the buttons a stopped playback still holds.
# shellcheck source=../lib.sh
source "$(dirname "$0")/../lib.sh"
enter_session
start_observer

script_lines=0 expected=""
# run_driver PRIMARY LINES...: one driver process with that primary monitor; fails on a line it says.
run_driver() {
    local primary=$1
    shift
    printf '%s\n' "$@" | "$TAPPADOO_KDE_INPUT_DRIVER" --primary "$primary" >"$work/driver.out" ||
        fail "the driver failed: $(cat "$work/driver.out")"
    ! grep '^said' "$work/driver.out" || fail "the input path said something on a working session"
}

# Clicks: primary monitor, normalised x y, button (l/r), the pixel and button the observer must see.
cases=(
    "0,0,1280,800 0 0 l 0 0 1"
    "0,0,1280,800 65535 65535 r 1279 799 3"
    "0,0,1280,800 32768 16384 l 640 200 1"
    "100,50,640,400 0 0 r 100 50 3"
    "100,50,640,400 65535 65535 l 739 449 1"
    "100,50,640,400 16384 49152 l 260 350 1"
)
for primary in 0,0,1280,800 100,50,640,400; do
    lines=(begin)
    for case in "${cases[@]}"; do
        read -r case_primary nx ny button px py number <<<"$case"
        [ "$case_primary" = "$primary" ] || continue
        lines+=("send move|${button}down $nx $ny" "send ${button}up 0 0")
        expected+="press $number $px $py"$'\n'"release $number $px $py"$'\n'
    done
    lines+=(end)
    run_driver "$primary" "${lines[@]}"
done

# A thread that never began a playback connects on its first event.
run_driver 0,0,1280,800 new-thread "send move|ldown 6553 60000" "send lup 0 0" "send move|rdown 60000 6553" \
    "send rup 0 0"
expected+=$'press 1 127 732\nrelease 1 127 732\npress 3 1171 79\nrelease 3 1171 79\n'

# Buttons held when a playback ends are released there, where they were pressed; a second playback of the same
# process plays as the first did.
run_driver 0,0,1280,800 begin "send move|ldown 32768 32768" "send rdown 0 0" end \
    begin "send move|ldown 0 32768" end
expected+=$'press 1 640 400\npress 3 640 400\nrelease 1 640 400\nrelease 3 640 400\n'
expected+=$'press 1 0 400\nrelease 1 0 400\n'
# ... also on a thread without BeginPlayback.
run_driver 0,0,1280,800 new-thread "send move|rdown 65535 0" end
expected+=$'press 3 1279 0\nrelease 3 1279 0\n'

want=$(printf '%s' "$expected" | wc -l)
wait_for_observer_lines "$want" || true
actual=$(observer_presses)
[ "$actual"$'\n' = "$expected" ] || fail "the observer saw"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
echo "PASS: $want presses and releases on their exact pixels, in order"
