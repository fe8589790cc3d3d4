// The tray icon: a click on it while recording brings the main window back with its commands disabled;
// closing that window while playing ends the program cleanly, and nothing more is played.
#include <windows.h>

#include <algorithm>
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
#include "TrayIcon.h"
#include "UnixCommand.h"
#include "WindowQueries.h"

namespace e2e {
namespace {

struct TrayButton {
    const char* name;
    int xdoButton;
    const wchar_t* type;
};

class TrayScenario : public TappadooE2eTest, public ::testing::WithParamInterface<TrayButton> {};

TEST_P(TrayScenario, ClickWhileRecordingBringsBackTheMainWindowWithCommandsDisabled) {
    const TrayButton& button = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    Press(kRecord);
    ASSERT_TRUE(WaitForRecording());

    ASSERT_TRUE(XdoClick(kTrayIconX, kTrayIconY, button.xdoButton));
    ASSERT_TRUE(WaitUntil([this] { return IsShown(App().Main()); }, kStateTimeoutMs)) << Describe();
    EXPECT_EQ(CommandStates(), "000000");
    EXPECT_TRUE(IsShown(App().Progress()));
    EXPECT_EQ(TextOf(App().Progress()), L"Recording");
    // The click on the icon is a click on the task bar like any other.
    ASSERT_TRUE(WaitForRowCount(1));
    EXPECT_EQ(Rows()[0], (ListRow{L"  1", Rows()[0][1], button.type, L" 1909", L" 1069"}));

    // A click on the main window, now shown, is not recorded; the next one elsewhere is.
    const RECT list = RectOf(App().MainControl(kEventList));
    const int listX = (list.left + list.right) / 2;
    const int listY = list.bottom - 5;
    const size_t pressesBefore = Observer().Presses().size();
    ASSERT_TRUE(XdoClick(listX, listY));
    ASSERT_TRUE(Observer().WaitForPress(listX, listY, false, pressesBefore, kStateTimeoutMs));
    ASSERT_TRUE(XdoClick(1000, 700));
    ASSERT_TRUE(WaitForRowCount(2));
    EXPECT_EQ(Rows()[1][3], L" 1000");

    PressStop();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitForRowCount(3));
    EXPECT_EQ(Rows()[2][2], L"End");
}

INSTANTIATE_TEST_SUITE_P(Buttons, TrayScenario,
                         ::testing::Values(TrayButton{"Left", 1, L"LeftClick "},
                                           TrayButton{"Right", 3, L"RightClick"}),
                         [](const ::testing::TestParamInfo<TrayButton>& button) {
                             return button.param.name;
                         });

using CloseScenario = TappadooE2eTest;

TEST_F(CloseScenario, ClosingTheMainWindowWhilePlayingEndsTheProgramAndThePlayback) {
    // Clicks every 200 ms for three seconds, below the centre (clear of both windows and the task bar).
    std::vector<FileEvent> events;
    constexpr int kClicks = 14;
    for (int i = 0; i < kClicks; ++i) {
        events.push_back({0, NormalisedCentre(600 + 40 * i, kScreenWidth),
                          NormalisedCentre(750, kScreenHeight), (400 + 200LL * i) * 10'000});
    }
    constexpr long long kEndMs = 3200;
    events.push_back({2, 0, 0, kEndMs * 10'000});
    ASSERT_NO_FATAL_FAILURE(StartWithRecording(L"long.me", events));

    const double playPressedMs = NowMs();
    Press(kPlay);
    ASSERT_TRUE(WaitForPlaying());
    ASSERT_TRUE(WaitUntil([this] { return Observer().InjectedCount() >= 1; }, kStateTimeoutMs));
    ASSERT_TRUE(XdoClick(kTrayIconX, kTrayIconY));
    ASSERT_TRUE(WaitForPlaying(/*mainShown=*/true)) << "the tray icon brings the main window back";
    const HWND main = App().Main();

    Log("close: the main window's close box");
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(App().WaitForExit(kExitTimeoutMs)) << "the program did not end";
    const double endedMs = NowMs();
    Log("close: the program ended");
    EXPECT_EQ(App().ExitCode(), 0u);
    EXPECT_FALSE(TrayIconExists(main));
    const size_t played = Observer().InjectedCount();
    EXPECT_LT(played, static_cast<size_t>(kClicks)) << "the playback ended before the program was closed";
    // Until well after the recording would have ended, nothing more is played.
    const DWORD rest = static_cast<DWORD>(std::max(0.0, playPressedMs + kEndMs + 500 - endedMs));
    EXPECT_TRUE(StaysFalse([&] { return Observer().InjectedCount() > played; }, rest))
        << "a click was played after the program ended";
    for (const ObservedPress& press : Observer().InjectedPresses()) {
        EXPECT_LE(press.timeMs, endedMs);
    }
}

}  // namespace
}  // namespace e2e
