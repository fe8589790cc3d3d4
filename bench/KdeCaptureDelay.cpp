// Capture delay of the KDE click hook in a running KWin session: from the moment the independent clicker sent
// each press through KWin's fake-input protocol to the moment the hook posted its report (both
// CLOCK_MONOTONIC), for clicks at a user's pace and for fast ones; also what was lost or misplaced.
// Run in the session's environment, as bench/kde-capture-bench.sh does:
//   kde_capture_delay [CLICKS]   (default 200 of each kind)
#include <QCoreApplication>
#include <QDBusConnectionInterface>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ReportWindow.h"
#include "SessionTools.h"
#include "kwin/KWinRelay.h"
#include "platform/linux/kde/capture/KdeClickHook.h"

namespace {

using tappadoo::kde::test::ButtonEvent;
using tappadoo::kde::test::Clicker;
using tappadoo::kde::test::ReportWindow;

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// One series: returns false when the session cannot run it.
bool Series(const char* name, int clicks, int holdMs, int gapMs, tappadoo::kde::KdeClickHook& hook) {
    ReportWindow window;
    if (hook.HookStart(window, 0) == 0) {
        return false;
    }
    Clicker clicker;
    if (!clicker.Error().empty()) {
        std::fprintf(stderr, "%s\n", clicker.Error().c_str());
        return false;
    }
    QStringList commands;
    for (int i = 1; i <= clicks; ++i) {
        commands << QStringLiteral("click %1 %2 %3 %4")
                        .arg(20 + (i * 37) % 1240)
                        .arg(20 + (i * 53) % 760)
                        .arg(i % 4 == 0 ? QStringLiteral("right") : QStringLiteral("left"))
                        .arg(holdMs)
                 << QStringLiteral("wait %1").arg(gapMs);
    }
    std::vector<ButtonEvent> presses;
    for (const ButtonEvent& event : clicker.Run(commands)) {
        if (event.press) {
            presses.push_back(event);
        }
    }
    tappadoo::kde::test::ProcessEventsUntil([&] { return window.reports.size() >= presses.size(); }, 10000);
    tappadoo::kde::test::ProcessEventsFor(300);
    hook.HookStop();

    std::vector<double> delaysMs;
    int misplaced = 0;
    const size_t matched = std::min(presses.size(), window.reports.size());
    for (size_t i = 0; i < matched; ++i) {
        const ButtonEvent& press = presses[i];
        const auto& report = window.reports[i];
        const tappadoo::MessageId expected =
            press.button == 1 ? tappadoo::WM_HOOK_LCLICK : tappadoo::WM_HOOK_RCLICK;
        if (report.message != expected || report.x != press.x || report.y != press.y) {
            ++misplaced;
        }
        delaysMs.push_back(static_cast<double>(report.monotonicUs - press.monotonicUs) / 1000.0);
    }
    std::printf("%-6s clicks made %zu, reported %zu, lost %zu, extra %zu, misplaced %d", name, presses.size(),
                window.reports.size(), presses.size() - matched, window.reports.size() - matched, misplaced);
    if (!delaysMs.empty()) {
        std::printf("; delay ms: median %.2f, p99 %.2f, max %.2f", Percentile(delaysMs, 0.5),
                    Percentile(delaysMs, 0.99), *std::max_element(delaysMs.begin(), delaysMs.end()));
    }
    std::printf("\n");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int clicks = argc > 1 ? std::atoi(argv[1]) : 200;
    if (clicks <= 0) {
        std::fprintf(stderr, "usage: kde_capture_delay [CLICKS]\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.interface()->registerService(QString::fromLatin1(tappadoo::kde::kCaptureService)).value() !=
        QDBusConnectionInterface::ServiceRegistered) {
        std::fprintf(stderr, "kde_capture_delay: cannot own the program's bus name\n");
        return 1;
    }
    tappadoo::kde::KdeClickHook hook(bus, [] { return QRect(0, 0, 1280, 800); });
    // A user's pace (held 50 ms, 150 ms apart), then fast clicks (5 ms and 5 ms).
    if (!Series("normal", clicks, 50, 100, hook) || !Series("fast", clicks, 5, 5, hook)) {
        return 1;
    }
    return 0;
}
