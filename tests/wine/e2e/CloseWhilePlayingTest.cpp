// Closing the program while it plays, at moments spread over the pass: before the first click, between two
// clicks, and at the end marker. Each time the program ends with exit code 0, and the driver's hook sees no
// played click after the close: exactly the clicks due before it.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ClickObserver.h"
#include "Clock.h"
#include "Files.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "WindowQueries.h"

namespace e2e {
namespace {

// Three left clicks 300 ms apart along the top of the screen, clear of both windows and the task bar, and
// the end marker 300 ms after the last. The first comes late enough for the close before it to land in time
// on a loaded machine.
constexpr int kClicks = 3;
constexpr long long kFirstClickMs = 1200;
constexpr long long kClickSpacingMs = 300;
constexpr long long kEndMs = kFirstClickMs + kClicks * kClickSpacingMs;

std::vector<FileEvent> Recording() {
    std::vector<FileEvent> events;
    for (int i = 0; i < kClicks; ++i) {
        events.push_back({0, NormalisedCentre(200 + 100 * i, kScreenWidth),
                          NormalisedCentre(150, kScreenHeight),
                          (kFirstClickMs + kClickSpacingMs * i) * 10'000});
    }
    events.push_back({2, 0, 0, kEndMs * 10'000});
    return events;
}

struct CloseMoment {
    const char* name;
    int clicksSeenBefore;  // played clicks the driver waits to see before it closes
    long long thenWaitMs;  // and how long it waits after the last of them
};

class CloseWhilePlaying : public TappadooE2eTest, public ::testing::WithParamInterface<CloseMoment> {};

TEST_P(CloseWhilePlaying, EndsWithExitCodeZeroAndPlaysNothingAfter) {
    const CloseMoment& moment = GetParam();
    const std::wstring path = WorkFile(L"close.me");
    ASSERT_EQ(path.find(L' '), std::wstring::npos) << Utf8(path);
    ASSERT_TRUE(WriteFileBytes(path, EventFileBytes(Recording())));
    // Started with the file, the program plays at once with its main window shown: its close box is there.
    ASSERT_NO_FATAL_FAILURE(StartTappadoo(L"/File " + path + L" /Interval 1"));
    ASSERT_TRUE(WaitForPlaying(/*mainShown=*/true));

    if (moment.clicksSeenBefore > 0) {
        ASSERT_TRUE(WaitUntil(
            [&] { return Observer().InjectedCount() >= static_cast<size_t>(moment.clicksSeenBefore); },
            static_cast<double>(kEndMs + 3000)))
            << Describe();
        const double lastSeenMs = Observer().InjectedPresses().back().timeMs;
        while (NowMs() < lastSeenMs + static_cast<double>(moment.thenWaitMs)) {
            Sleep(1);
        }
    }
    Log("close: the main window's close box while playing");
    const double closedMs = NowMs();
    PostMessageW(App().Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(App().WaitForExit(kExitTimeoutMs)) << "the program did not end; " << Describe();
    const double endedMs = NowMs();
    std::printf("%s: ended %.0f ms after the close\n", moment.name, endedMs - closedMs);
    EXPECT_EQ(App().ExitCode(), 0u);

    // The process is gone; what its last input might still take to reach the hook is a matter of
    // milliseconds.
    const size_t played = Observer().InjectedCount();
    EXPECT_TRUE(StaysFalse([&] { return Observer().InjectedCount() > played; }, 300))
        << "a click was played after the program ended";
    EXPECT_EQ(played, static_cast<size_t>(moment.clicksSeenBefore)) << "clicks due before the close";
    for (const ObservedPress& press : Observer().InjectedPresses()) {
        EXPECT_LE(press.timeMs, endedMs);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CloseWhilePlaying,
    ::testing::Values(CloseMoment{"BeforeTheFirstClick", 0, 0},
                      // Half way to the third click.
                      CloseMoment{"BetweenClicks", 2, kClickSpacingMs / 2},
                      // The last click's moment plus the spacing to the end marker: the pass ends about now.
                      CloseMoment{"AtTheEndMarker", kClicks,
                                  kEndMs - (kFirstClickMs + (kClicks - 1) * kClickSpacingMs)}),
    [](const ::testing::TestParamInfo<CloseMoment>& moment) { return moment.param.name; });

}  // namespace
}  // namespace e2e
