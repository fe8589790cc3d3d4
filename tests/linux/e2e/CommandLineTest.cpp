// The command line: a file and a non-zero interval load the file and play it once at start, with the main
// window shown; a missing file starts idle without a word.
#include <string>
#include <vector>

#include "Clock.h"
#include "Files.h"
#include "PlayTiming.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"

namespace e2e {
namespace {

constexpr int kClickX = 1200;
constexpr int kClickY = 700;
constexpr long long kClickMs = 800;  // late enough to see the windows while it waits
constexpr long long kEndMs = 1200;

using CommandLineScenario = TappadooE2eTest;

TEST_F(CommandLineScenario, FileAndIntervalLoadAndPlayOnceWithTheMainWindowShown) {
    const std::string path = WorkFile("auto.me");
    ASSERT_TRUE(
        WriteFileBytes(path, EventFileBytes({{1, NormalisedCentre(kClickX, kScreenWidth),
                                              NormalisedCentre(kClickY, kScreenHeight), kClickMs * 10'000},
                                             {2, 0, 0, kEndMs * 10'000}})));
    const double startMs = NowMs();
    ASSERT_NO_FATAL_FAILURE(StartTappadoo({"/File", path, "/Interval", "1"}));
    EXPECT_TRUE(WaitForPlaying(/*mainShown=*/true)) << "the main window stays shown, commands disabled";
    EXPECT_EQ(Rows().size(), 2u);

    ASSERT_TRUE(WaitForIdle(static_cast<double>(kEndMs) + 5000));
    EXPECT_EQ(TextOf(kPlayCount), "0");
    // Once: nothing more comes after the end marker's moment.
    EXPECT_TRUE(StaysFalse([this] { return Observer().PressCount() > 1; }, 1500));
    const std::vector<ObservedButton> played = Observer().Presses();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].button, 3);
    EXPECT_EQ(played[0].x, kClickX);
    EXPECT_EQ(played[0].y, kClickY);
    // The pass starts somewhere during start-up, after the program was started.
    EXPECT_GE(played[0].timeMs - startMs, static_cast<double>(kClickMs) - kEarlyMs);
}

TEST_F(CommandLineScenario, AMissingFileStartsIdleWithoutAMessage) {
    const std::string path = WorkFile("missing.me");
    ASSERT_FALSE(FileExists(path));
    ASSERT_NO_FATAL_FAILURE(StartTappadoo({"/File", path, "/Interval", "3"}));
    EXPECT_TRUE(WaitForIdle());
    EXPECT_TRUE(
        UiNeverShows([](const UiSnapshot& ui) { return !ui.VisibleOfClass("QMessageBox").empty(); }, 800));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Observer().PressCount(), 0u);
}

}  // namespace
}  // namespace e2e
