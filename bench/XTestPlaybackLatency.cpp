// How precisely playback lands on a real X server: plays recordings of irregularly spaced clicks (a full
// recording of 255, twice by default) through the real worker, the steady clock and X11MouseInput (XTEST)
// onto an X11 test session, and prints how late each click was
//   - at the injection: when the worker's input call for it ran, against its due moment;
//   - as the X server saw it: the press's server time (CLOCK_MONOTONIC, whole milliseconds) from the
//     independent observer, against the same due moment;
//   - as the observer received it (the server's delivery to another client included);
// checks that every press landed on its pixel, and measures the click capture: the CPU its thread uses while
// waiting for clicks, and how long starting and stopping it take.
//
// Runs in the session named by TAPPADOO_X11_SESSION (`scripts/x11/session.sh env`), or starts one of its own:
// it clicks all over the screen, so never on your desktop.
// Usage: xtest_playback_latency [--clicks N (2..255)] [--passes N]
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/PlaybackRun.h"
#include "events/ClickEvent.h"
#include "events/EventTexts.h"
#include "platform/linux/x11/PrimaryMonitor.h"
#include "platform/linux/x11/X11ClickHook.h"
#include "platform/linux/x11/X11MouseInput.h"
#include "platform/portable/SteadyClock.h"
#include "support/ObserverProcess.h"
#include "support/ReportWindow.h"
#include "support/TestSession.h"

using namespace tappadoo;
using namespace tappadoo::x11;

namespace {

struct PlannedClick {
    std::int64_t time;  // ticks from the pass start
    bool right;
    int x, y;  // the root pixel it must land on
};

// Notes when each click's input call ran (its move comes first), then makes it.
class TimedInput : public IMouseInput {
public:
    TimedInput(IMouseInput& real, const IClock& clock) : m_real(real), m_clock(clock) {}
    void Send(std::uint32_t flags, int x, int y) override {
        if (flags == kMouseMoveAbsolute) {
            const Ticks now = m_clock.Now();
            std::lock_guard lock(m_mutex);
            m_moves.push_back(now);
        }
        m_real.Send(flags, x, y);
    }
    std::vector<Ticks> Moves() {
        std::lock_guard lock(m_mutex);
        return m_moves;
    }

private:
    IMouseInput& m_real;
    const IClock& m_clock;
    std::mutex m_mutex;
    std::vector<Ticks> m_moves;
};

void PrintFigures(const char* what, const std::vector<double>& ms) {
    std::printf("  %-34s median %7.3f  p95 %7.3f  p99 %7.3f  max %7.3f  (min %.3f)\n", what,
                Percentile(ms, 0.5), Percentile(ms, 0.95), Percentile(ms, 0.99), Percentile(ms, 1.0),
                Percentile(ms, 0.0));
}

// CPU time and wake-ups of every thread but the calling one.
struct ThreadUse {
    double cpuSeconds = 0;
    long wakeups = 0;
};

ThreadUse OtherThreadsUse() {
    ThreadUse use;
    const std::string self = std::to_string(gettid());
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self) {
            continue;
        }
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // Fields after the name in parentheses: state is the 3rd field, utime and stime the 14th and 15th.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        unsigned long utime = 0;
        unsigned long stime = 0;
        std::sscanf(line.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                    &stime);
        use.cpuSeconds += static_cast<double>(utime + stime) / tick;
        std::ifstream status(task.path() / "status");
        while (std::getline(status, line)) {
            long count = 0;
            if (std::sscanf(line.c_str(), "voluntary_ctxt_switches: %ld", &count) == 1 ||
                std::sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %ld", &count) == 1) {
                use.wakeups += count;
            }
        }
    }
    return use;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

int MeasureCapture() {
    testing::ReportWindow window;
    X11ClickHook hook;
    const auto beforeStart = std::chrono::steady_clock::now();
    if (hook.HookStart(window, 3) == 0) {
        std::fprintf(stderr, "the click capture did not start\n");
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    constexpr int kIdleSeconds = 5;
    const ThreadUse before = OtherThreadsUse();
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
    const ThreadUse after = OtherThreadsUse();
    const auto beforeStop = std::chrono::steady_clock::now();
    hook.HookStop();
    const auto stopped = std::chrono::steady_clock::now();
    std::printf("click capture:\n");
    std::printf("  idle for %d s: %.3f s CPU (%.3f%% of one core), %ld wake-ups\n", kIdleSeconds,
                after.cpuSeconds - before.cpuSeconds,
                100.0 * (after.cpuSeconds - before.cpuSeconds) / kIdleSeconds,
                after.wakeups - before.wakeups);
    std::printf("  HookStart %.3f ms, HookStop %.3f ms\n", Milliseconds(started - beforeStart),
                Milliseconds(stopped - beforeStop));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int clicks = RECORD_CLICK_LIMIT;
    int passes = 2;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--clicks") == 0 && i + 1 < argc) {
            clicks = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) {
            passes = std::atoi(argv[++i]);
        } else {
            clicks = 0;
            break;
        }
    }
    if (clicks < 2 || clicks > RECORD_CLICK_LIMIT || passes < 1) {
        std::fprintf(stderr, "usage: xtest_playback_latency [--clicks N (2..%d)] [--passes N]\n",
                     RECORD_CLICK_LIMIT);
        return 2;
    }

    std::unique_ptr<testing::PrivateSession> ownSession;
    std::string display = testing::FindTestSessionDisplay();
    if (display.empty()) {
        ownSession = testing::PrivateSession::Start({"--no-tray"});
        if (!ownSession) {
            std::fprintf(stderr, "no X11 test session and none could be started\n");
            return 1;
        }
        display = ownSession->display();
    }
    setenv("DISPLAY", display.c_str(), 1);
    const std::optional<PrimaryMonitor> monitor = QueryPrimaryMonitor();
    if (!monitor) {
        std::fprintf(stderr, "cannot open display %s\n", display.c_str());
        return 1;
    }

    // Irregular spacing of 20 to 60 ms and positions all over the screen below the top strip (where a tray
    // could be), the same every run; the first click at the pass start.
    std::mt19937 random(20261215);
    std::vector<PlannedClick> plan;
    std::int64_t time = 1;
    for (int i = 0; i < clicks; ++i) {
        plan.push_back({time, i % 3 == 2, static_cast<int>(random() % static_cast<unsigned>(monitor->width)),
                        40 + static_cast<int>(random() % static_cast<unsigned>(monitor->height - 40))});
        time += 200'000 + static_cast<std::int64_t>(random() % 400'000);
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tappadoo-xtest-bench.me";
    {
        std::ofstream out(file, std::ios::binary);
        for (const PlannedClick& c : plan) {
            out << (c.right ? 1 : 0) << ',' << PixelToNormalised(c.x, monitor->width) << ','
                << PixelToNormalised(c.y, monitor->height) << ',' << c.time << "\r\n";
        }
        out << "2,0,0," << time << "\r\n";
    }

    std::string error;
    std::unique_ptr<testing::ObserverProcess> observer =
        testing::ObserverProcess::Start(TAPPADOO_X11_OBSERVER_PATH, false, &error);
    if (!observer) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SteadyClock clock;
    X11MouseInput xtest;
    std::vector<double> atInjection;
    std::vector<double> atServer;
    std::vector<double> atObserver;
    int misplaced = 0;
    PlaybackRun total;
    for (int pass = 0; pass < passes; ++pass) {
        // Each playback has a worker thread, and so an X connection, of its own.
        TimedInput input(xtest, clock);
        const std::optional<PlaybackRun> run =
            PlayOnce(file, clicks + 1, clock, input, {monitor->width, monitor->height});
        if (!run) {
            std::fprintf(stderr, "the recording did not load\n");
            return 1;
        }
        total.wallSeconds += run->wallSeconds;
        total.cpuSeconds += run->cpuSeconds;
        const std::size_t seen = plan.size() * static_cast<std::size_t>(pass + 1);
        const std::vector<testing::ObservedEvent> allPresses =
            observer->WaitFor(testing::ObservedEvent::Kind::Press, seen, std::chrono::seconds(5));
        const std::vector<Ticks> moves = input.Moves();
        if (moves.size() != plan.size() || allPresses.size() != seen) {
            std::fprintf(stderr, "pass %d: expected %zu clicks; injected %zu, the server saw %zu\n", pass + 1,
                         plan.size(), moves.size(), allPresses.size() - (seen - plan.size()));
            return 1;
        }
        const testing::ObservedEvent* presses = allPresses.data() + (seen - plan.size());

        // Due moments on the steady clock, which is CLOCK_MONOTONIC like the server's time: the first click
        // fires at the pass start, every other one its recorded distance after it.
        for (std::size_t i = 0; i < plan.size(); ++i) {
            const testing::ObservedEvent& press = presses[i];
            if (press.x != plan[i].x || press.y != plan[i].y || press.button != (plan[i].right ? 3 : 1)) {
                ++misplaced;
            }
            if (i == 0) {
                continue;
            }
            const Ticks due = moves[0] + static_cast<Ticks>(plan[i].time - plan[0].time);
            const double dueMs = static_cast<double>(due) / static_cast<double>(kTicksPerMillisecond);
            atInjection.push_back(static_cast<double>(static_cast<std::int64_t>(moves[i] - due)) /
                                  static_cast<double>(kTicksPerMillisecond));
            // Server times are 32 bits of milliseconds: compare within the wrap.
            const double dueWhole = std::floor(dueMs);
            const auto serverAhead = static_cast<std::int32_t>(
                press.serverMs - static_cast<std::uint32_t>(static_cast<std::uint64_t>(dueWhole)));
            atServer.push_back(static_cast<double>(serverAhead) - (dueMs - dueWhole));
            atObserver.push_back(press.monotonicMs - dueMs);
        }
    }
    observer->Stop();
    std::filesystem::remove(file);

    std::printf("X display %s, primary monitor %dx%d%+d%+d\n", display.c_str(), monitor->width,
                monitor->height, monitor->x, monitor->y);
    std::printf("playback of %d x %d clicks over %.2f s: %d of them off their pixel or button\n", passes,
                clicks, total.wallSeconds, misplaced);
    std::printf("lateness in ms against the due moment (the first click fires at the pass start):\n");
    PrintFigures("at the injection", atInjection);
    PrintFigures("server time (whole ms, truncated)", atServer);
    PrintFigures("received by the observer", atObserver);
    std::printf("cpu while playing: %.3f s of %.2f s wall = %.2f%% of one core\n", total.cpuSeconds,
                total.wallSeconds, 100.0 * total.cpuSeconds / total.wallSeconds);
    return MeasureCapture() != 0 || misplaced != 0 ? 1 : 0;
}
