// A burst of real clicks while recording: 300 quick clicks from xdotool at distinct spots away from the
// program's windows. The program keeps exactly the first 255 in their order plus the end marker, and its
// windows answer the driver all the while.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ClickObserver.h"
#include "Clock.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "UnixCommand.h"
#include "WindowQueries.h"

namespace e2e {
namespace {

constexpr int kBurst = 300;
constexpr int kKept = 255;
constexpr int kPauseMs = 0;  // as fast as xdotool and the X server go

// Six rows of fifty spots across the top of the screen, 36 px apart (well apart for the repeat filter and
// for double clicks), above the centred progress window; every fourth a right click.
std::vector<ScreenClick> BurstSpots() {
    std::vector<ScreenClick> clicks;
    for (int i = 0; i < kBurst; ++i) {
        clicks.push_back({20 + (i % 50) * 36, 40 + (i / 50) * 30, i % 4 == 3 ? 3 : 1});
    }
    return clicks;
}

std::wstring RightAligned(int value, int width) {
    wchar_t text[16];
    swprintf(text, 16, L"%*d", width, value);
    return text;
}

using ClickBurst = TappadooE2eTest;

TEST_F(ClickBurst, KeepsTheFirst255AndTheEndMarkerAndAnswersThroughout) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    Press(kRecord);
    ASSERT_TRUE(WaitForRecording());
    const std::vector<ScreenClick> spots = BurstSpots();
    const RECT progress = RectOf(App().Progress());
    for (const ScreenClick& spot : spots) {
        ASSERT_LT(spot.y, progress.top) << "a spot on the progress window";
    }

    Observer().Clear();
    Log("burst: " + std::to_string(kBurst) + " clicks");
    const double burstStartMs = NowMs();
    BackgroundUnixCommand burst(XdoClickSequence(spots, kPauseMs));
    ASSERT_TRUE(burst.Started());
    // xdotool is done in a moment; the desktop takes its time to hand each click to the hooks. Until the
    // driver's hook has seen the last one, the program's windows answer: a message to either comes back, and
    // the rows only grow.
    const auto seen = [&] { return Observer().Presses().size(); };
    int probes = 0;
    double slowestMs = 0;
    int rowsSeen = 0;
    while (seen() < static_cast<size_t>(kBurst) && NowMs() - burstStartMs < 60'000) {
        for (HWND window : {App().Main(), App().Progress()}) {
            DWORD_PTR result = 0;
            const double sentMs = NowMs();
            ASSERT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result),
                      0)
                << "the program did not answer within " << kSendTimeoutMs << " ms during the burst";
            slowestMs = std::max(slowestMs, NowMs() - sentMs);
        }
        const int rows = ListRowCount(App().MainControl(kEventList));
        EXPECT_GE(rows, rowsSeen) << "rows went away during the burst";
        rowsSeen = std::max(rows, rowsSeen);
        ++probes;
        Sleep(kPollPeriodMs);
    }
    const double burstMs = NowMs() - burstStartMs;
    const auto xdotool = burst.Wait(kStateTimeoutMs);
    ASSERT_TRUE(xdotool && xdotool->exitCode == 0) << "xdotool did not finish its clicks";
    std::printf(
        "burst: %d of %d clicks reached the desktop's hooks in %.0f ms; %d probes answered, the "
        "slowest in %.1f ms\n",
        static_cast<int>(seen()), kBurst, burstMs, probes, slowestMs);
    Log("burst: " + std::to_string(seen()) + " presses in " + std::to_string(burstMs) + " ms, " +
        std::to_string(probes) + " probes, slowest " + std::to_string(slowestMs) + " ms");
    ASSERT_EQ(seen(), static_cast<size_t>(kBurst));
    EXPECT_GE(probes, 10) << "too few looks at the program to call it answering throughout";

    // The table stopped at its limit and says so.
    ASSERT_TRUE(WaitForRowCount(kKept)) << Describe();
    EXPECT_TRUE(
        WaitUntil([&] { return ProgressText(kMessage) == L"  Event Count MAX!!! "; }, kStateTimeoutMs))
        << Utf8(ProgressText(kMessage));
    EXPECT_TRUE(IsRecording()) << Describe();

    PressStop();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitForRowCount(kKept + 1));
    // The rows follow the spots in their order; with every spot distinct, the 255th row being the 255th spot
    // shows that none before it was lost. Reading all 256 rows across processes would take seconds, so a
    // few are read.
    const HWND list = App().MainControl(kEventList);
    for (const int row : {0, 1, 2, 127, 128, 253, 254}) {
        const ScreenClick& spot = spots[static_cast<size_t>(row)];
        const ListRow cells = ReadListRow(App().Process(), list, row, kListColumns);
        ASSERT_EQ(cells.size(), static_cast<size_t>(kListColumns));
        EXPECT_EQ(cells, (ListRow{RightAligned(row + 1, 3), cells[1],
                                  spot.button == 1 ? L"LeftClick " : L"RightClick", RightAligned(spot.x, 5),
                                  RightAligned(spot.y, 5)}))
            << "row " << row + 1;
    }
    const ListRow end = ReadListRow(App().Process(), list, kKept, kListColumns);
    ASSERT_EQ(end.size(), static_cast<size_t>(kListColumns));
    EXPECT_EQ(end, (ListRow{L"256", end[1], L"End", L" ", L" "}));
}

}  // namespace
}  // namespace e2e
