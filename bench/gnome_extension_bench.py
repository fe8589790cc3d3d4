"""Figures of the GNOME Shell extension in a headless gnome-shell (run by gnome-extension-bench.sh, in the
interpreter copied under the name tappadoo so that the extension serves it):
  capture: the shell's moment of each reported press minus the moment the independent input (mutter's remote
           desktop) sent it; presses lost out of N clicks held 50 ms;
  playback: lateness of each press against its schedule, at the virtual pointer (the moment the shell
           injected it) and at a Wayland window (the moment the window got it);
  cost: gnome-shell's CPU and main-thread wake-ups while idle with the extension disabled, enabled, and
        while capturing.
All moments are CLOCK_MONOTONIC, which the shell, the window and this process share."""
import os
import statistics
import sys
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'linux',
                                'gnome'))
import gnome_session as gs  # noqa: E402
from gnome_session import monotonic_us, pump, pump_until  # noqa: E402

CLICKS = int(os.environ.get('TAPPADOO_BENCH_CLICKS', '200'))
PLAYBACK_CLICKS = int(os.environ.get('TAPPADOO_BENCH_PLAYBACK_CLICKS', '100'))
COST_SECONDS = float(os.environ.get('TAPPADOO_BENCH_COST_SECONDS', '5'))


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def summary(name, microseconds):
    if not microseconds:
        print(f'{name}: no samples')
        return
    ms = [v / 1000.0 for v in microseconds]
    print(f'{name}: median {statistics.median(ms):.2f} ms, p99 {percentile(ms, 0.99):.2f} ms, '
          f'max {max(ms):.2f} ms, min {min(ms):.2f} ms ({len(ms)} samples)')


def spot(i):
    return 100 + (i * 37) % 1000, 100 + (i * 53) % 600


def capture_delay(client, remote):
    client.shell.StartCapture()
    sent = []
    for i in range(CLICKS):
        x, y = spot(i)
        remote.move(x, y)
        pump(0.015)
        sent.append((remote.button(1, True), x, y))
        pump(0.05)
        remote.button(1, False)
        pump(0.035)
    pump_until(lambda: len(client.pressed) >= CLICKS, 5)
    pump(0.3)
    client.shell.StopCapture()
    delays, exact, reports = [], 0, list(client.pressed)
    # Each report belongs to the latest click sent before the shell saw it.
    for button, x, y, seen, _ in reports:
        earlier = [s for s in sent if s[0] <= seen]
        if not earlier:
            continue
        moment, sx, sy = earlier[-1]
        delays.append(seen - moment)
        exact += (x, y) == (sx, sy) and button == 1
    print(f'capture: {CLICKS} clicks held 50 ms, {len(reports)} reported, {max(0, CLICKS - len(reports))} lost, '
          f'{exact} on the exact pixel')
    summary('capture delay (reported moment - injection)', delays)


def wait_until(moment_us):
    """Sleeps until 1 ms before, then spins: the schedule, not the sleep, is being measured."""
    remaining = moment_us - monotonic_us()
    if remaining > 1500:
        time.sleep((remaining - 1000) / 1e6)
    while monotonic_us() < moment_us:
        pass


def playback_lateness(client, observer):
    shell = client.shell
    observer.collect()
    observer.events.clear()
    start = monotonic_us() + 300_000
    period, hold = 60_000, 25_000
    at_shell = []
    schedule = []
    for i in range(PLAYBACK_CLICKS):
        x, y = spot(i)
        press_at = start + i * period
        wait_until(press_at - 10_000)
        shell.MovePointer(float(x), float(y))
        wait_until(press_at)
        injected = int(shell.PressButton(dbus.UInt32(1), True))
        at_shell.append(injected - press_at)
        schedule.append((press_at, x, y))
        wait_until(press_at + hold)
        shell.PressButton(dbus.UInt32(1), False)
    observer.wait_for(lambda e: len(observer.releases()) >= PLAYBACK_CLICKS, 5)
    presses = observer.presses()
    at_window = [int(p['monotonic_us']) - s[0] for p, s in zip(presses, schedule)]
    exact = sum((p['x'], p['y']) == (s[1], s[2]) for p, s in zip(presses, schedule))
    print(f'playback: {PLAYBACK_CLICKS} clicks {period // 1000} ms apart, {len(presses)} reached the window, '
          f'{exact} on the exact pixel')
    summary('playback lateness at the virtual pointer (shell injection - schedule)', at_shell)
    summary('playback lateness at the window (window got it - schedule)', at_window)


def shell_cpu_seconds():
    pid = os.environ['GNOME_SHELL_PID']
    with open(f'/proc/{pid}/stat') as stat:
        fields = stat.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def cost(label):
    cpu, wakeups, started = shell_cpu_seconds(), gs.shell_wakeups(), time.monotonic()
    time.sleep(COST_SECONDS)
    elapsed = time.monotonic() - started
    print(f'gnome-shell {label}: CPU {100 * (shell_cpu_seconds() - cpu) / elapsed:.1f} % of a core, '
          f'{(gs.shell_wakeups() - wakeups) / elapsed:.1f} main-thread wake-ups a second')


def costs(client):
    extensions = dbus.Interface(client.bus.get_object('org.gnome.Shell', '/org/gnome/Shell'),
                                'org.gnome.Shell.Extensions')
    extensions.DisableExtension(gs.UUID)
    time.sleep(1)
    cost('idle, extension disabled')
    extensions.EnableExtension(gs.UUID)
    pump_until(lambda: gs.dbus_error_name(client.shell.GetVersion) is None, 10)
    time.sleep(1)
    cost('idle, extension enabled')
    client.shell.StartCapture()
    cost('capturing (no clicks)')
    client.shell.StopCapture()
    time.sleep(0.5)
    cost('idle again after capture')


def main():
    gs.use_session()
    remote = gs.RemoteInput()
    observer = gs.Observer()
    try:
        if not gs.settle_observer(observer, remote):
            raise RuntimeError('the observer window gets no clicks')
        client = gs.ShellClient()
        print(f'machine: {os.cpu_count()} cores, load average {os.getloadavg()[0]:.2f}')
        capture_delay(client, remote)
        playback_lateness(client, observer)
        costs(client)
    finally:
        observer.stop()
        remote.stop()


if __name__ == '__main__':
    main()
