#!/usr/bin/env bash
# Where KWin does not offer fake input to the program, or there is no compositor to connect to, the start-up
# probe says why, each playback says it once and plays nothing, and nothing hangs.
# shellcheck source=../lib.sh
source "$(dirname "$0")/../lib.sh"
enter_session
start_observer

# A copy of the driver is another executable, which no desktop entry names.
mkdir "$work/copy"
cp "$TAPPADOO_KDE_INPUT_DRIVER" "$work/copy/driver"
copy=$(readlink -f "$work/copy/driver")

# Program, WAYLAND_DISPLAY, the reason it must give.
cases=(
    "$copy|$WAYLAND_DISPLAY|the compositor does not offer org_kde_kwin_fake_input to this program (KWin offers it only to a program whose desktop entry names its path, $copy, in Exec with X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input)"
    "$TAPPADOO_KDE_INPUT_DRIVER|no-such-display|cannot connect to the Wayland display no-such-display"
)
said="tappadoo: KWin's fake input cannot play clicks; the rest of this playback is not played: "
for case in "${cases[@]}"; do
    IFS='|' read -r program display reason <<<"$case"
    # Two playbacks: each says it once, however many events it drops.
    printf '%s\n' probe begin "send move|ldown 32768 32768" "send lup 0 0" "send move|rdown 0 0" "send rup 0 0" end \
        begin "send move|ldown 100 100" "send lup 0 0" end |
        WAYLAND_DISPLAY=$display timeout 20 "$program" >"$work/driver.out" ||
        fail "the driver failed or hung: $(cat "$work/driver.out")"
    expected="probe refused $reason"$'\n'"said $said$reason"$'\n'
    expected+="begun"$'\n'"sent move|ldown"$'\n'"sent lup"$'\n'"sent move|rdown"$'\n'"sent rup"$'\n'"ended"$'\n'
    expected+="said $said$reason"$'\n'"begun"$'\n'"sent move|ldown"$'\n'"sent lup"$'\n'"ended"
    actual=$(sed -E 's/ monotonic_us=[0-9]+$//' "$work/driver.out")
    [ "$actual" = "$expected" ] || fail "$program on $display printed"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
done

# The granted driver is offered it: the probe's refusals above come from the missing entry.
echo probe | "$TAPPADOO_KDE_INPUT_DRIVER" >"$work/driver.out"
[ "$(cat "$work/driver.out")" = "probe offered" ] || fail "the granted driver's probe: $(cat "$work/driver.out")"

# Nothing reached the window.
sleep 0.3
[ -z "$(observer_presses)" ] || fail "clicks were played: $(observer_presses)"
echo "PASS: reasons said once per playback, nothing played"
