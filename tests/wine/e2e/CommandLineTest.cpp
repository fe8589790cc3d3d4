// The command line: a file and a non-zero interval load the file and play it once at start, with the main
// window shown; a missing file starts idle without a word.
#include <windows.h>

#include <string>
#include <vector>

#include "ClickObserver.h"
#include "Clock.h"
#include "Dialogs.h"
#include "Files.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "WindowQueries.h"

namespace e2e {
namespace {

constexpr int kClickX = 1200;
constexpr int kClickY = 700;
constexpr long long kClickMs = 800;  // late enough to see the windows while it waits
constexpr long long kEndMs = 1200;

using CommandLineScenario = TappadooE2eTest;

TEST_F(CommandLineScenario, FileAndIntervalLoadAndPlayOnceWithTheMainWindowShown) {
    const std::wstring path = WorkFile(L"auto.me");
    // A value ends at a space: the test's own folder must not have one.
    ASSERT_EQ(path.find(L' '), std::wstring::npos) << Utf8(path);
    ASSERT_TRUE(
        WriteFileBytes(path, EventFileBytes({{1, NormalisedCentre(kClickX, kScreenWidth),
                                              NormalisedCentre(kClickY, kScreenHeight), kClickMs * 10'000},
                                             {2, 0, 0, kEndMs * 10'000}})));
    const double startMs = NowMs();
    ASSERT_NO_FATAL_FAILURE(StartTappadoo(L"/File " + path + L" /Interval 3"));
    EXPECT_TRUE(WaitForPlaying(/*mainShown=*/true)) << "the main window stays shown, commands disabled";
    EXPECT_EQ(ListRowCount(App().MainControl(kEventList)), 2);

    ASSERT_TRUE(WaitForIdle(static_cast<DWORD>(kEndMs) + 5000));
    EXPECT_EQ(MainText(kPlayCount), L"0");
    // Once: nothing more comes after the end marker's moment.
    EXPECT_TRUE(StaysFalse([this] { return Observer().InjectedCount() > 1; }, 1500));
    const std::vector<ObservedPress> played = Observer().InjectedPresses();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].button, Button::Right);
    EXPECT_EQ(played[0].x, kClickX);
    EXPECT_EQ(played[0].y, kClickY);
    EXPECT_GE(played[0].timeMs - startMs, static_cast<double>(kClickMs));
}

TEST_F(CommandLineScenario, AMissingFileStartsIdleWithoutAMessage) {
    const std::wstring path = WorkFile(L"missing.me");
    ASSERT_FALSE(FileExists(path));
    ASSERT_NO_FATAL_FAILURE(StartTappadoo(L"/File " + path + L" /Interval 3"));
    EXPECT_TRUE(WaitForIdle());
    EXPECT_TRUE(StaysFalse(
        [this] { return AnyOtherDialog(App().ProcessId(), App().Main(), App().Progress()); }, 800));
    EXPECT_TRUE(IsIdle()) << Describe();
    EXPECT_EQ(ListRowCount(App().MainControl(kEventList)), 0);
    EXPECT_EQ(Observer().InjectedCount(), 0u);
}

}  // namespace
}  // namespace e2e
