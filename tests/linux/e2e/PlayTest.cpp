// Playback: the played clicks, seen by the independent RECORD observer, land on the recorded pixels in order
// and at the recorded moments; repetition counts passes and shows the pause; Stop in the pause ends at once
// and nothing more is played; an interval outside 1..9999 is refused.
#include <string>
#include <vector>

#include "Clock.h"
#include "Log.h"
#include "PlayTiming.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"

namespace e2e {
namespace {

struct PlayedClick {
    int button;
    int x;  // pixels
    int y;
    long long ms;  // recorded moment
};

// Three clicks away from the centre (where the progress window shows) and from the tray in the top right
// corner, recorded at the centres of their pixels, and the end marker.
const std::vector<PlayedClick> kClicks = {
    {1, 100, 200, 250},
    {3, 1500, 900, 600},
    {1, 1800, 150, 1000},
};
constexpr long long kEndMs = 1400;
const std::vector<FileEvent> kRecording = {
    {0, NormalisedCentre(100, kScreenWidth), NormalisedCentre(200, kScreenHeight), 2'500'000},
    {1, NormalisedCentre(1500, kScreenWidth), NormalisedCentre(900, kScreenHeight), 6'000'000},
    {0, NormalisedCentre(1800, kScreenWidth), NormalisedCentre(150, kScreenHeight), 10'000'000},
    {2, 0, 0, 14'000'000},
};

using PlayScenario = TappadooE2eTest;

TEST_F(PlayScenario, PlaysTheClicksOnTheirPixelsAtTheirMoments) {
    ASSERT_NO_FATAL_FAILURE(StartWithRecording("play.me", kRecording));

    const size_t pressesBeforePlay = Observer().PressCount();
    ASSERT_NO_FATAL_FAILURE(Press(kPlay));
    ASSERT_TRUE(WaitForPlaying()) << Describe();
    const std::optional<ObservedButton> playRelease = Observer().ReleaseAfter(pressesBeforePlay);
    ASSERT_TRUE(playRelease.has_value()) << "the observer did not see the click on Play";
    ASSERT_TRUE(WaitForIdle(static_cast<double>(kEndMs) + 3000)) << "no return to idle after the end marker";
    const double idleSeenMs = NowMs();
    EXPECT_GE(idleSeenMs - playRelease->timeMs, static_cast<double>(kEndMs) - kEarlyMs)
        << "idle before the end marker's moment";
    EXPECT_EQ(TextOf(kPlayCount), "0");

    // The presses after the one on Play are the played clicks.
    const std::vector<ObservedButton> presses = Observer().Presses();
    ASSERT_EQ(presses.size(), pressesBeforePlay + 1 + kClicks.size());
    const std::vector<ObservedButton> played(presses.begin() + static_cast<long>(pressesBeforePlay) + 1,
                                             presses.end());
    for (size_t i = 0; i < kClicks.size(); ++i) {
        SCOPED_TRACE("click " + std::to_string(i + 1));
        EXPECT_EQ(played[i].button, kClicks[i].button);
        EXPECT_EQ(played[i].x, kClicks[i].x);
        EXPECT_EQ(played[i].y, kClicks[i].y);
        // Each moment is measured from the start of the pass, which the program takes after the release
        // on Play.
        const double sincePlay = played[i].timeMs - playRelease->timeMs;
        EXPECT_GE(sincePlay, static_cast<double>(kClicks[i].ms) - kEarlyMs);
        EXPECT_LE(sincePlay, static_cast<double>(kClicks[i].ms) + kLateMs);
        Log("played click " + std::to_string(i + 1) + ": " +
            std::to_string(sincePlay - static_cast<double>(kClicks[i].ms)) +
            " ms after its moment (counted from the release on Play)");
    }
    // Each played press is followed by its release, of the same button on the same pixel.
    const std::vector<ObservedButton> events = Observer().Events();
    size_t checked = 0;
    for (size_t i = 0; i + 1 < events.size(); ++i) {
        if (!events[i].press || events[i].timeMs <= playRelease->timeMs) {
            continue;
        }
        const ObservedButton& release = events[i + 1];
        EXPECT_FALSE(release.press) << "press " << i << " is followed by another press";
        EXPECT_EQ(release.button, events[i].button);
        EXPECT_EQ(release.x, events[i].x);
        EXPECT_EQ(release.y, events[i].y);
        ++checked;
    }
    EXPECT_EQ(checked, kClicks.size());
    // The played clicks went to the desktop, not to the program: the table is as it was.
    EXPECT_EQ(Rows().size(), kRecording.size());
}

TEST_F(PlayScenario, RepeatCountsPassesAndStopInThePauseEndsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartWithRecording(
        "repeat.me",
        {{0, NormalisedCentre(300, kScreenWidth), NormalisedCentre(100, kScreenHeight), 1'000'000},
         {2, 0, 0, 3'000'000}}));
    ASSERT_NO_FATAL_FAILURE(SetRepeat("1"));

    const size_t pressesBeforePlay = Observer().PressCount();
    ASSERT_NO_FATAL_FAILURE(Press(kPlay));
    ASSERT_TRUE(WaitForPlaying());
    for (const int pass : {1, 2}) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const std::string count = std::to_string(pass);
        const std::string pause = "  Interval  ( " + count + " times Play )";
        EXPECT_TRUE(WaitForUi([&](const UiSnapshot& ui) {
            return ui.Find(kPlayCount)->text == count && ui.Find(kMessage)->text == pause && IsPlaying(ui);
        })) << Describe();
    }
    // In the second pause: Stop returns to idle at once, and nothing more is played.
    const size_t pressesBeforeStop = Observer().PressCount();
    const double stopPressedMs = NowMs();
    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    ASSERT_TRUE(WaitForIdle());
    EXPECT_LE(NowMs() - stopPressedMs, 1000) << "Stop in the pause took its time";
    // Longer than the rest of the pause and a whole pass.
    EXPECT_TRUE(StaysFalse([&] { return Observer().PressCount() > pressesBeforeStop + 1; }, 1500))
        << "a click was played after Stop";
    EXPECT_EQ(TextOf(kPlayCount), "2");

    const std::vector<ObservedButton> presses = Observer().Presses();
    ASSERT_EQ(presses.size(), pressesBeforePlay + 1 + 2 + 1);  // Play, two passes, Stop
    const ObservedButton& first = presses[pressesBeforePlay + 1];
    const ObservedButton& second = presses[pressesBeforePlay + 2];
    for (const ObservedButton& press : {first, second}) {
        EXPECT_EQ(press.button, 1);
        EXPECT_EQ(press.x, 300);
        EXPECT_EQ(press.y, 100);
    }
    // A pass starts after the pause that follows the end marker of the one before: 0.3 s + 1 s apart. The
    // second pass keeps its own time, so a late first click (up to kLateMs) brings the two closer.
    EXPECT_GE(second.timeMs - first.timeMs, 1300 - kEarlyMs - kLateMs);
    EXPECT_LE(second.timeMs - first.timeMs, 1300 + kLateMs);
}

TEST_F(PlayScenario, AnIntervalOutsideOneTo9999IsRefused) {
    ASSERT_NO_FATAL_FAILURE(StartWithRecording(
        "refused.me",
        {{0, NormalisedCentre(300, kScreenWidth), NormalisedCentre(100, kScreenHeight), 1'000'000},
         {2, 0, 0, 3'000'000}}));
    for (const std::string interval : {"", "0", "10000"}) {
        SCOPED_TRACE("interval \"" + interval + "\"");
        ASSERT_NO_FATAL_FAILURE(SetRepeat(interval));
        const size_t pressesBeforePlay = Observer().PressCount();
        ASSERT_NO_FATAL_FAILURE(Press(kPlay));
        ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionError, kIntervalRange));
        EXPECT_TRUE(WaitForIdle());
        // The clicks on Play and on OK, nothing played.
        EXPECT_EQ(Observer().PressCount(), pressesBeforePlay + 2);
    }
}

}  // namespace
}  // namespace e2e
