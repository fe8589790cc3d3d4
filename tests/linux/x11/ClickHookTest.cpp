// X11ClickHook on a real X server, driven by real clicks (xdotool) and checked against the independent
// observer.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/x11/X11ClickHook.h"
#include "support/ChildProcess.h"
#include "support/ClickTarget.h"
#include "support/RecordContexts.h"
#include "support/ReportWindow.h"
#include "support/ScopedMonitors.h"
#include "support/SessionTest.h"
#include "support/TestSession.h"

namespace tappadoo::x11 {
namespace {

using testing::ClickReport;
using testing::ClickTarget;
using testing::DisableEveryRecordingContext;
using testing::ObservedEvent;
using testing::OpenDescriptorCount;
using testing::PrivateSession;
using testing::ReportWindow;
using testing::RunProgram;
using testing::ScopedMonitors;
using testing::ThreadCount;
using Kind = ObservedEvent::Kind;
using ClickHook = testing::SessionTest;

constexpr auto kWait = std::chrono::seconds(5);
// How long to keep looking for a report that must not come.
constexpr auto kQuiet = std::chrono::milliseconds(300);
constexpr int kHookOption = 3;

ClickReport Left(int x, int y) {
    return {WM_HOOK_LCLICK, x, y};
}
ClickReport Right(int x, int y) {
    return {WM_HOOK_RCLICK, x, y};
}

// Every report the hook makes for the clicks made so far (`expected` of them), and any extra that follows.
std::vector<ClickReport> ReportsOf(ReportWindow& window, std::size_t expected) {
    std::vector<ClickReport> reports = window.Take(expected, kWait);
    for (const ClickReport& late : window.Take(expected + 1, kQuiet)) {
        reports.push_back(late);
    }
    return reports;
}

TEST_F(ClickHook, ReportsLeftAndRightPressesWhereTheyHappenedAndNoOtherButton) {
    StartObserver();
    ReportWindow window;
    X11ClickHook hook;
    ASSERT_NE(hook.HookStart(window, kHookOption), 0);
    ClickAt(100, 200, 1);
    ClickAt(1500, 300, 2);   // middle
    ClickAt(1919, 1079, 3);  // the last pixel
    ClickAt(700, 700, 4);    // wheel
    ClickAt(0, 0, 1);        // the first pixel
    ASSERT_EQ(Observer().WaitFor(Kind::Press, 5, kWait).size(), 5u) << "the clicks did not all happen";
    EXPECT_EQ(ReportsOf(window, 3),
              (std::vector<ClickReport>{Left(100, 200), Right(1919, 1079), Left(0, 0)}));
    EXPECT_EQ(window.PostsFromReaderThread(), 0) << "reports must come from the capture thread, queued";
    hook.HookStop();
}

// The position is the one of the press itself, even when the pointer moves on at once.
TEST_F(ClickHook, APressFollowedAtOnceByAMoveIsReportedWhereThePressWas) {
    StartObserver();
    ReportWindow window;
    X11ClickHook hook;
    ASSERT_NE(hook.HookStart(window, kHookOption), 0);
    std::vector<std::string> command{"xdotool"};
    std::vector<ClickReport> expected;
    for (int i = 0; i < 20; ++i) {
        const int x = 50 + 91 * i;
        const int y = 1000 - 47 * i;
        const int button = i % 2 == 0 ? 1 : 3;
        for (const std::string& word :
             {std::string("mousemove"), std::to_string(x), std::to_string(y), std::string("click"),
              std::to_string(button), std::string("mousemove"), std::to_string(x + 333),
              std::to_string(y / 2)}) {
            command.push_back(word);
        }
        expected.push_back(button == 1 ? Left(x, y) : Right(x, y));
    }
    ASSERT_EQ(RunProgram(command), 0);
    const std::vector<ClickReport> reports = ReportsOf(window, expected.size());
    EXPECT_EQ(reports, expected);
    // The witness saw the same presses at the same pixels.
    const std::vector<ObservedEvent> presses = Observer().WaitFor(Kind::Press, expected.size(), kWait);
    ASSERT_EQ(presses.size(), reports.size());
    for (std::size_t i = 0; i < presses.size(); ++i) {
        EXPECT_EQ(presses[i].x, reports[i].x) << i;
        EXPECT_EQ(presses[i].y, reports[i].y) << i;
    }
}

TEST_F(ClickHook, PositionsAreRelativeToThePrimaryMonitorAndNegativeLeftOfAndAboveIt) {
    ScopedMonitors monitors(
        {{"TAPPADOO-LEFT", 0, 0, 640, 1080, false}, {"TAPPADOO-MAIN", 640, 200, 1280, 720, true}});
    ASSERT_TRUE(monitors.ok());
    ReportWindow window;
    X11ClickHook hook;
    ASSERT_NE(hook.HookStart(window, kHookOption), 0);
    ClickAt(600, 150, 1);
    ClickAt(640, 200, 3);
    ClickAt(1919, 919, 1);
    ClickAt(0, 1079, 3);
    EXPECT_EQ(ReportsOf(window, 4),
              (std::vector<ClickReport>{Left(-40, -50), Right(0, 0), Left(1279, 719), Right(-640, 879)}));
}

TEST_F(ClickHook, NothingIsReportedAfterHookStopReturns) {
    StartObserver();
    ReportWindow window;
    X11ClickHook hook;
    ASSERT_NE(hook.HookStart(window, kHookOption), 0);
    // Clicks keep coming while the hook stops, and after.
    std::thread clicker([] {
        RunProgram({"xdotool", "mousemove", "400", "400", "click", "--repeat", "150", "--delay", "2", "1"});
    });
    ASSERT_FALSE(Observer().WaitFor(Kind::Press, 10, kWait).size() < 10);
    hook.HookStop();
    const int reportedAtStop = window.PostCount();
    const std::size_t pressesAtStop = Observer().WaitFor(Kind::Press, 0, kWait).size();
    clicker.join();
    const std::size_t pressesAfter = Observer().WaitFor(Kind::Press, 150, kWait).size();
    std::this_thread::sleep_for(kQuiet);
    EXPECT_GT(reportedAtStop, 0);
    EXPECT_GT(pressesAfter, pressesAtStop) << "no clicks came after the stop: the test proves nothing";
    EXPECT_EQ(window.PostCount(), reportedAtStop);
}

TEST_F(ClickHook, StartsAgainAfterAStopAndASecondStartOnlyRedirectsReports) {
    ReportWindow window;
    ReportWindow other;  // both outlive the hook, which may report to either
    X11ClickHook hook;
    for (int round = 0; round < 3; ++round) {
        ASSERT_NE(hook.HookStart(window, kHookOption), 0) << round;
        ClickAt(10 + round, 20, 1);
        EXPECT_EQ(ReportsOf(window, 1), std::vector<ClickReport>{Left(10 + round, 20)}) << round;
        hook.HookStop();
    }
    ASSERT_NE(hook.HookStart(window, kHookOption), 0);
    const int threads = ThreadCount();
    ASSERT_NE(hook.HookStart(other, kHookOption), 0);
    EXPECT_EQ(ThreadCount(), threads) << "a second start must not start a second capture";
    ClickAt(30, 40, 3);
    EXPECT_EQ(ReportsOf(other, 1), std::vector<ClickReport>{Right(30, 40)});
    EXPECT_TRUE(window.Take(1, kQuiet).empty());
}

double ProcessCpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Puts the pointer's buttons back in their usual order however the test ends.
struct PointerMappingRestorer {
    ~PointerMappingRestorer() { RunProgram({"xmodmap", "-e", "pointer = default"}); }
};

// A left-handed switch remaps the pointer's buttons, and the server tells every client, the capture's own
// connections too. Clicks after it must still be reported, and the capture must not spin meanwhile.
TEST_F(ClickHook, KeepsReportingWithoutSpinningAfterThePointerMappingChanges) {
    ReportWindow window;
    X11ClickHook hook;
    ASSERT_NE(hook.HookStart(window, kHookOption), 0);
    ClickAt(100, 200, 1);
    ASSERT_EQ(ReportsOf(window, 1), std::vector<ClickReport>{Left(100, 200)});
    {
        const PointerMappingRestorer restore;
        ASSERT_EQ(RunProgram({"xmodmap", "-e", "pointer = 3 2 1"}), 0);
        ASSERT_EQ(RunProgram({"xmodmap", "-e", "pointer = 1 2 3"}), 0);
    }
    const double cpuBefore = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpuUsed = ProcessCpuSeconds() - cpuBefore;
    ClickAt(300, 400, 1);
    ClickAt(500, 600, 3);
    EXPECT_EQ(ReportsOf(window, 2), (std::vector<ClickReport>{Left(300, 400), Right(500, 600)}));
    // Waiting for clicks costs next to nothing; a loop that polls without reading takes a core.
    EXPECT_LT(cpuUsed, 0.1) << "the process used " << cpuUsed << " s of processor time in 1 s of waiting";
}

// Points DISPLAY, for this process and what it starts, at another server while it lives.
class ScopedDisplay {
public:
    explicit ScopedDisplay(const std::string& display) {
        const char* before = std::getenv("DISPLAY");
        m_before = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~ScopedDisplay() {
        if (m_before) {
            setenv("DISPLAY", m_before->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;

private:
    std::optional<std::string> m_before;
};

// The server can end a recording on its own. The hook must not go on counting it as running: the next start
// records again. Ending every recording is a change to the whole server, and counting them sees every other
// client's: on a server of its own, so that no other test's observer is ended or counted.
TEST_F(ClickHook, StartsAfreshWhenTheServerEndedTheRecording) {
    const std::unique_ptr<PrivateSession> server =
        PrivateSession::Start({"--size", "1024x768", "--no-wm", "--no-tray"});
    ASSERT_TRUE(server) << "no private X server";
    const ScopedDisplay display(server->display());
    ReportWindow window;
    X11ClickHook hook;
    ASSERT_NE(hook.HookStart(window, kHookOption), 0);
    ClickAt(10, 20, 1);
    ASSERT_EQ(ReportsOf(window, 1), std::vector<ClickReport>{Left(10, 20)});
    ASSERT_EQ(DisableEveryRecordingContext(server->display()), 1);
    ClickAt(30, 40, 1);
    EXPECT_TRUE(window.Take(1, kQuiet).empty()) << "the recording was ended: nothing can be reported";
    ASSERT_NE(hook.HookStart(window, kHookOption), 0);
    ClickAt(50, 60, 3);
    EXPECT_EQ(ReportsOf(window, 1), std::vector<ClickReport>{Right(50, 60)});
}

// The process's address space now, in bytes.
long long AddressSpaceBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    statm >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

// HookStart's result with the address space capped 4 MiB above what the process uses: room for connections,
// none for a thread's stack.
int StartWithAddressSpaceCapped() {
    ReportWindow window;
    X11ClickHook hook;
    const auto limit = static_cast<rlim_t>(AddressSpaceBytes() + (4 << 20));
    const rlimit cap{limit, limit};
    if (setrlimit(RLIMIT_AS, &cap) != 0) {
        return -1;
    }
    return hook.HookStart(window, kHookOption);
}

// When no thread can be made (the address space has no room for its stack), Record is told the capture did
// not start: nothing is thrown out of HookStart into the UI thread's event loop, where it would end the
// program. Run in a child process whose address space is capped a little above what it uses.
TEST_F(ClickHook, SaysItCannotStartWhenNoThreadCanBeMade) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' run-times need address space of their own";
#endif
    ::testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(std::_Exit(StartWithAddressSpaceCapped() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The program closes while recording: no HookStop, the hook just goes.
TEST_F(ClickHook, DestroyedWhileRunningStopsAndLeavesNothingBehind) {
    const int descriptors = OpenDescriptorCount();
    const int threads = ThreadCount();
    {
        ReportWindow window;
        X11ClickHook hook;
        ASSERT_NE(hook.HookStart(window, kHookOption), 0);
        EXPECT_GT(ThreadCount(), threads);
        ClickAt(5, 5, 1);
        EXPECT_EQ(ReportsOf(window, 1), std::vector<ClickReport>{Left(5, 5)});
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    EXPECT_EQ(ThreadCount(), threads);
}

// Nothing is grabbed: a window under the pointer still gets its press while the hook reports it.
TEST_F(ClickHook, TheWindowUnderThePointerStillGetsTheClick) {
    ClickTarget target(300, 300, 200, 200);
    ASSERT_TRUE(target.ok());
    ReportWindow window;
    X11ClickHook hook;
    ASSERT_NE(hook.HookStart(window, kHookOption), 0);
    ClickAt(350, 360, 1);
    EXPECT_EQ(ReportsOf(window, 1), std::vector<ClickReport>{Left(350, 360)});
    EXPECT_TRUE(target.WaitForPress(1, 50, 60, kWait));
}

}  // namespace
}  // namespace tappadoo::x11
