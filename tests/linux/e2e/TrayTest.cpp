// The tray icon: a left or right click on it while recording brings the main window back with its commands
// disabled, and clicks on that window are then not recorded; closing the main window by its close box while
// playing ends the program cleanly, and nothing more is played.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Clock.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "Xdo.h"

namespace e2e {
namespace {

struct TrayButton {
    std::string name;
    int button;
    std::string type;  // the row's type text
};

void PrintTo(const TrayButton& button, std::ostream* os) {
    *os << button.name;
}

class TrayScenario : public TappadooE2eTest, public ::testing::WithParamInterface<TrayButton> {};

TEST_P(TrayScenario, ClickWhileRecordingBringsBackTheMainWindowWithCommandsDisabled) {
    const TrayButton& button = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_TRUE(WaitForRecording());

    const UiSnapshot recording = Snapshot();
    ASSERT_EQ(recording.trayIcons.size(), 1u) << "no tray icon";
    const Rect icon = recording.trayIcons[0].rect;
    ASSERT_TRUE(XdoClick(icon.CentreX(), icon.CentreY(), button.button));
    ASSERT_TRUE(WaitForUi([this](const UiSnapshot& ui) { return MainOf(ui).visible; })) << Describe();
    const UiSnapshot shown = Snapshot();
    EXPECT_EQ(CommandStates(shown), "000000");
    EXPECT_TRUE(ProgressOf(shown).visible);
    EXPECT_EQ(ProgressOf(shown).title, "Recording");
    // The icon lies outside both windows: the click on it is recorded like any other.
    ASSERT_TRUE(WaitForRowCount(1));
    char x[16], y[16];
    std::snprintf(x, sizeof(x), "%5d", icon.CentreX());
    std::snprintf(y, sizeof(y), "%5d", icon.CentreY());
    EXPECT_EQ(Rows()[0], (Row{"  1", Rows()[0][1], button.type, x, y}));

    // A click on the main window, now shown, is not recorded; the next one elsewhere is.
    const Rect list = shown.Find(kEventList)->rect;
    const size_t pressesBefore = Observer().PressCount();
    ASSERT_TRUE(XdoClick(list.CentreX(), list.y + list.height - 5));
    ASSERT_TRUE(Observer().WaitForPress(list.CentreX(), list.y + list.height - 5, kLeftButton, pressesBefore,
                                        kStateTimeoutMs));
    ASSERT_TRUE(XdoClick(1000, 1000));
    ASSERT_TRUE(WaitForRowCount(2));
    EXPECT_EQ(Rows()[1][3], " 1000");

    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitForRowCount(3));
    EXPECT_EQ(Rows()[2][2], "End");
}

INSTANTIATE_TEST_SUITE_P(Buttons, TrayScenario,
                         ::testing::Values(TrayButton{"Left", kLeftButton, "LeftClick "},
                                           TrayButton{"Right", kRightButton, "RightClick"}),
                         [](const ::testing::TestParamInfo<TrayButton>& param) { return param.param.name; });

using CloseScenario = TappadooE2eTest;

TEST_F(CloseScenario, ClosingTheMainWindowWhilePlayingEndsTheProgramAndThePlayback) {
    // Clicks every 200 ms for three seconds, below the centre (clear of both windows and of the tray).
    std::vector<FileEvent> events;
    constexpr int kClicks = 14;
    for (int i = 0; i < kClicks; ++i) {
        events.push_back({0, NormalisedCentre(600 + 40 * i, kScreenWidth),
                          NormalisedCentre(900, kScreenHeight), (400 + 200LL * i) * 10'000});
    }
    constexpr long long kEndMs = 3200;
    events.push_back({2, 0, 0, kEndMs * 10'000});
    ASSERT_NO_FATAL_FAILURE(StartWithRecording("long.me", events));

    const size_t pressesBeforePlay = Observer().PressCount();
    const double playPressedMs = NowMs();
    ASSERT_NO_FATAL_FAILURE(Press(kPlay));
    ASSERT_TRUE(WaitForPlaying());
    ASSERT_TRUE(Observer().WaitForPresses(pressesBeforePlay + 2, kStateTimeoutMs)) << "nothing was played";
    const Rect icon = Snapshot().trayIcons.at(0).rect;
    ASSERT_NO_FATAL_FAILURE(ClickSeen(icon.CentreX(), icon.CentreY()));
    ASSERT_TRUE(WaitForPlaying(/*mainShown=*/true)) << "the tray icon brings the main window back";

    ASSERT_NO_FATAL_FAILURE(ClickCloseBox(MainOf(Snapshot())));
    ASSERT_TRUE(App().Process().WaitForExit(kExitTimeoutMs)) << "the program did not end";
    const double endedMs = NowMs();
    Log("close: the program ended, " + App().Process().Status());
    EXPECT_EQ(App().Process().ExitCode(), 0) << App().Process().Status();
    // The presses so far: Play, the played clicks, the tray icon and the close box (each perhaps again).
    const size_t seen = Observer().PressCount();
    EXPECT_LT(seen, pressesBeforePlay + 1 + kClicks) << "the playback ended before the program was closed";
    // Until well after the recording would have ended, nothing more is played.
    const double rest = std::max(0.0, playPressedMs + kEndMs + 500 - endedMs);
    EXPECT_TRUE(StaysFalse([&] { return Observer().PressCount() > seen; }, rest))
        << "a click was played after the program ended";
    for (const ObservedButton& press : Observer().Presses()) {
        EXPECT_LE(press.timeMs, endedMs);
    }
}

TEST_F(CloseScenario, ClosingTheMainWindowWhileRecordingEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_TRUE(WaitForRecording());
    const Rect icon = Snapshot().trayIcons.at(0).rect;
    ASSERT_TRUE(XdoClick(icon.CentreX(), icon.CentreY()));
    ASSERT_TRUE(WaitForUi([this](const UiSnapshot& ui) {
        return MainOf(ui).visible && ProgressOf(ui).visible;
    })) << Describe();
    ASSERT_NO_FATAL_FAILURE(ClickCloseBox(MainOf(Snapshot())));
    ASSERT_TRUE(App().Process().WaitForExit(kExitTimeoutMs)) << "the program did not end while recording";
    EXPECT_EQ(App().Process().ExitCode(), 0) << App().Process().Status();
}

}  // namespace
}  // namespace e2e
