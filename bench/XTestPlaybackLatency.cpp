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
// One run plays under four conditions: a quiet machine and a loaded one (a busy process at normal priority on
// every core, started and killed by the benchmark), each with the worker scheduled as every other thread and
// with the real-time scheduling the program asks for (and the way it was granted). The load average is
// printed: other work on the machine makes "quiet" less so.
//
// Runs in the session named by TAPPADOO_X11_SESSION (`scripts/x11/session.sh env`), or starts one of its own:
// it clicks all over the screen, so never on your desktop.
// Usage: xtest_playback_latency [--clicks N (2..255)] [--passes N] [--only quiet|loaded]
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
#include "platform/linux/realtime/RealtimePlaybackInput.h"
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
    void BeginPlayback() override { m_real.BeginPlayback(); }
    void EndPlayback() override { m_real.EndPlayback(); }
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

// A busy process at normal priority on every core, from construction to destruction. The children die with
// the benchmark even when it is killed.
class BusyLoad {
public:
    BusyLoad() {
        const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
        for (long i = 0; i < cores; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;) {
                    spin = spin + 1;
                }
            }
            if (pid > 0) {
                m_children.push_back(pid);
            }
        }
        // Let the scheduler spread them before anything is measured.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ~BusyLoad() {
        for (const pid_t pid : m_children) {
            kill(pid, SIGKILL);
        }
        for (const pid_t pid : m_children) {
            waitpid(pid, nullptr, 0);
        }
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;
    std::size_t Count() const { return m_children.size(); }

private:
    std::vector<pid_t> m_children;
};

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double one = 0;
    double five = 0;
    file >> one >> five;
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f (1 min), %.2f (5 min)", one, five);
    return text;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// How late the click capture hands a click on, from the server's time of the press to the report leaving the
// capture thread: what recorded times would move by if that thread waited for a core. The clicks are made
// here through XTEST, `kClicks` of them 25 ms apart, and seen by the observer for their server times.
std::vector<std::string> ThreadIds() {
    std::vector<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.push_back(task.path().filename().string());
    }
    return ids;
}

// How the capture's thread (the one HookStart adds) is scheduled.
std::string CaptureThreadPolicy(const std::vector<std::string>& threadsBefore) {
    for (const std::string& id : ThreadIds()) {
        if (std::find(threadsBefore.begin(), threadsBefore.end(), id) == threadsBefore.end()) {
            const int policy = sched_getscheduler(std::stoi(id)) & ~SCHED_RESET_ON_FORK;
            sched_param param{};
            sched_getparam(std::stoi(id), &param);
            return (policy == SCHED_FIFO ? "SCHED_FIFO "
                    : policy == SCHED_RR ? "SCHED_RR "
                                         : "normal ") +
                   std::to_string(param.sched_priority);
        }
    }
    return "not found";
}

std::optional<std::vector<double>> MeasureCaptureLateness(testing::ObserverProcess& observer,
                                                          std::string* policy) {
    constexpr std::size_t kClicks = 100;
    testing::ReportWindow window;
    X11ClickHook hook;
    const std::vector<std::string> threadsBefore = ThreadIds();
    if (hook.HookStart(window, 3) == 0) {
        return std::nullopt;
    }
    // The thread raises itself as it starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    *policy = CaptureThreadPolicy(threadsBefore);
    const std::size_t before =
        observer.WaitFor(testing::ObservedEvent::Kind::Press, 0, std::chrono::milliseconds(0)).size();
    // On a thread of its own, as the worker: its X connection closes with it, before the session ends.
    std::thread clicker([] {
        X11MouseInput xtest;
        for (std::size_t i = 0; i < kClicks; ++i) {
            xtest.Send(kMouseMoveAbsolute, 1000 + static_cast<int>(i) * 600, 40000);
            xtest.Send(kMouseLeftDown, 0, 0);
            xtest.Send(kMouseLeftUp, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    });
    clicker.join();
    const std::vector<testing::ObservedEvent> presses =
        observer.WaitFor(testing::ObservedEvent::Kind::Press, before + kClicks, std::chrono::seconds(5));
    window.Take(kClicks, std::chrono::seconds(5));
    hook.HookStop();
    const std::vector<double> stamps = window.PostTimes();
    if (presses.size() != before + kClicks || stamps.size() != kClicks) {
        std::fprintf(stderr, "capture: %zu clicks made, the observer saw %zu, the capture reported %zu\n",
                     kClicks, presses.size() - before, stamps.size());
        return std::nullopt;
    }
    std::vector<double> lateness;
    for (std::size_t i = 0; i < kClicks; ++i) {
        // Server times are 32 bits of milliseconds: compare within the wrap.
        const auto stampWhole = static_cast<std::uint32_t>(static_cast<std::uint64_t>(stamps[i]));
        const auto ahead = static_cast<std::int32_t>(stampWhole - presses[before + i].serverMs);
        lateness.push_back(static_cast<double>(ahead) + (stamps[i] - std::floor(stamps[i])));
    }
    return lateness;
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

struct Setup {
    std::filesystem::path file;
    std::vector<PlannedClick> plan;
    int clicks;
    int passes;
    ScreenSize screen;
};

// The UI thread (here the main thread) as the program leaves it, or raised: the worker waits for it to show
// each click's row, so this tells how much of the remaining lateness is the UI thread's. The program raises
// only the worker.
enum class UiThread { AsEveryThread, Nice, Realtime };

struct Condition {
    bool loaded;
    bool realtime;
    UiThread ui = UiThread::AsEveryThread;
};

std::string ConditionName(const Condition& condition) {
    if (!condition.realtime) {
        return "as every thread";
    }
    switch (condition.ui) {
        case UiThread::Nice:
            return "real-time, UI thread nice -10";
        case UiThread::Realtime:
            return "real-time, UI thread too";
        case UiThread::AsEveryThread:
            break;
    }
    return "real-time asked";
}

struct Figures {
    std::vector<double> atInjection;
    std::vector<double> atServer;
    std::vector<double> atObserver;
    int misplaced = 0;
    double cpuPercent = 0;
    std::string way;
};

// Plays the recording `setup.passes` times under `condition` and prints the figures; nullopt when a click
// went missing.
std::optional<Figures> PlayCondition(const Setup& setup, const Condition& condition,
                                     testing::ObserverProcess& observer) {
    SteadyClock clock;
    X11MouseInput xtest;
    realtime::RealtimePlaybackInput realtimeInput(xtest);
    IMouseInput& played = condition.realtime ? static_cast<IMouseInput&>(realtimeInput) : xtest;
    Figures figures;
    PlaybackRun total;
    realtime::LinuxThreadControls controls;
    const realtime::ThreadSettings uiBefore = controls.Current();
    if (condition.ui == UiThread::Realtime) {
        controls.SetRealtime(realtime::kPlaybackRealtimePriority);
    } else if (condition.ui == UiThread::Nice) {
        controls.SetNice(realtime::kPlaybackNice);
    }
    const std::vector<testing::ObservedEvent> earlier =
        observer.WaitFor(testing::ObservedEvent::Kind::Press, 0, std::chrono::milliseconds(0));
    std::size_t seen = earlier.size();
    for (int pass = 0; pass < setup.passes; ++pass) {
        // Each playback has a worker thread, and so an X connection, of its own.
        TimedInput input(played, clock);
        const std::optional<PlaybackRun> run =
            PlayOnce(setup.file, setup.clicks + 1, clock, input, setup.screen);
        if (!run) {
            std::fprintf(stderr, "the recording did not load\n");
            return std::nullopt;
        }
        total.wallSeconds += run->wallSeconds;
        total.cpuSeconds += run->cpuSeconds;
        seen += setup.plan.size();
        const std::vector<testing::ObservedEvent> allPresses =
            observer.WaitFor(testing::ObservedEvent::Kind::Press, seen, std::chrono::seconds(5));
        const std::vector<Ticks> moves = input.Moves();
        if (moves.size() != setup.plan.size() || allPresses.size() != seen) {
            std::fprintf(stderr, "pass %d: expected %zu clicks; injected %zu, the server saw %zu\n", pass + 1,
                         setup.plan.size(), moves.size(), allPresses.size() - (seen - setup.plan.size()));
            return std::nullopt;
        }
        const testing::ObservedEvent* presses = allPresses.data() + (seen - setup.plan.size());

        // Due moments on the steady clock, which is CLOCK_MONOTONIC like the server's time: the first click
        // fires at the pass start, every other one its recorded distance after it.
        for (std::size_t i = 0; i < setup.plan.size(); ++i) {
            const PlannedClick& planned = setup.plan[i];
            const testing::ObservedEvent& press = presses[i];
            if (press.x != planned.x || press.y != planned.y || press.button != (planned.right ? 3 : 1)) {
                ++figures.misplaced;
            }
            if (i == 0) {
                continue;
            }
            const Ticks due = moves[0] + static_cast<Ticks>(planned.time - setup.plan[0].time);
            const double dueMs = static_cast<double>(due) / static_cast<double>(kTicksPerMillisecond);
            figures.atInjection.push_back(static_cast<double>(static_cast<std::int64_t>(moves[i] - due)) /
                                          static_cast<double>(kTicksPerMillisecond));
            // Server times are 32 bits of milliseconds: compare within the wrap.
            const double dueWhole = std::floor(dueMs);
            const auto serverAhead = static_cast<std::int32_t>(
                press.serverMs - static_cast<std::uint32_t>(static_cast<std::uint64_t>(dueWhole)));
            figures.atServer.push_back(static_cast<double>(serverAhead) - (dueMs - dueWhole));
            figures.atObserver.push_back(press.monotonicMs - dueMs);
        }
    }
    controls.Restore(uiBefore);
    figures.cpuPercent = 100.0 * total.cpuSeconds / total.wallSeconds;
    figures.way = condition.realtime ? realtime::PriorityWayName(realtimeInput.LastWay()) : "not asked";

    std::printf("\n%s, worker %s (%s); load average %s\n",
                condition.loaded ? "loaded: a busy process on every core" : "quiet",
                ConditionName(condition).c_str(), figures.way.c_str(), LoadAverage().c_str());
    std::printf("playback of %d x %d clicks over %.2f s: %d of them off their pixel or button\n",
                setup.passes, setup.clicks, total.wallSeconds, figures.misplaced);
    std::printf("lateness in ms against the due moment (the first click fires at the pass start):\n");
    PrintFigures("at the injection", figures.atInjection);
    PrintFigures("server time (whole ms, truncated)", figures.atServer);
    PrintFigures("received by the observer", figures.atObserver);
    std::printf("cpu while playing: %.3f s of %.2f s wall = %.2f%% of one core\n", total.cpuSeconds,
                total.wallSeconds, figures.cpuPercent);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    int clicks = RECORD_CLICK_LIMIT;
    int passes = 2;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--clicks") == 0 && i + 1 < argc) {
            clicks = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) {
            passes = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "quiet") == 0 || std::strcmp(argv[i + 1], "loaded") == 0)) {
            only = argv[++i];
        } else {
            clicks = 0;
            break;
        }
    }
    if (clicks < 2 || clicks > RECORD_CLICK_LIMIT || passes < 1) {
        std::fprintf(
            stderr, "usage: xtest_playback_latency [--clicks N (2..%d)] [--passes N] [--only quiet|loaded]\n",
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
    std::printf("X display %s, primary monitor %dx%d%+d%+d; %ld cores; load average before: %s\n",
                display.c_str(), monitor->width, monitor->height, monitor->x, monitor->y,
                sysconf(_SC_NPROCESSORS_ONLN), LoadAverage().c_str());
    const Setup setup{file, plan, clicks, passes, {monitor->width, monitor->height}};
    std::vector<Condition> conditions;
    for (const bool loaded : {false, true}) {
        if ((loaded && only == "quiet") || (!loaded && only == "loaded")) {
            continue;
        }
        for (const bool realtime : {false, true}) {
            conditions.push_back({loaded, realtime});
        }
        if (loaded) {
            conditions.push_back({loaded, true, UiThread::Nice});
            conditions.push_back({loaded, true, UiThread::Realtime});
        }
    }
    int misplaced = 0;
    std::vector<std::pair<Condition, Figures>> results;
    for (const Condition& condition : conditions) {
        std::optional<BusyLoad> load;
        if (condition.loaded) {
            load.emplace();
        }
        const std::optional<Figures> figures = PlayCondition(setup, condition, *observer);
        if (!figures) {
            return 1;
        }
        misplaced += figures->misplaced;
        results.emplace_back(condition, *figures);
    }
    std::filesystem::remove(file);

    std::printf("\nsummary, lateness p99 in ms (injection / server stamp / observer), cpu while playing:\n");
    for (const auto& [condition, figures] : results) {
        std::printf("  %-7s %-29s %7.3f / %7.3f / %7.3f   %.2f%% of one core   (%s)\n",
                    condition.loaded ? "loaded" : "quiet", ConditionName(condition).c_str(),
                    Percentile(figures.atInjection, 0.99), Percentile(figures.atServer, 0.99),
                    Percentile(figures.atObserver, 0.99), figures.cpuPercent, figures.way.c_str());
    }

    // Recorded times are taken when a report reaches the UI thread; the capture thread's part of that delay,
    // quiet and loaded, shows whether it needs real-time scheduling too.
    std::printf(
        "\nclick capture, from the server's time of a press to its report leaving the capture thread "
        "(ms; the server's time is truncated to whole ms, so up to 1 ms of it is rounding):\n");
    for (const bool loaded : {false, true}) {
        if ((loaded && only == "quiet") || (!loaded && only == "loaded")) {
            continue;
        }
        std::optional<BusyLoad> load;
        if (loaded) {
            load.emplace();
        }
        std::string policy;
        const std::optional<std::vector<double>> lateness = MeasureCaptureLateness(*observer, &policy);
        if (!lateness) {
            return 1;
        }
        PrintFigures((std::string(loaded ? "loaded" : "quiet") + ", thread " + policy).c_str(), *lateness);
    }
    observer->Stop();
    return MeasureCapture() != 0 || misplaced != 0 ? 1 : 0;
}
