// Playback: the played clicks, seen by the driver's own low-level hook, land on the recorded pixels in order
// and with the recorded spacing; repetition counts passes; Stop in the pause ends at once; a bad interval is
// refused.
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

// An event fires on the first look after its moment (looks are at most 40 ms apart); the rest is the
// desktop's delay in passing on input, which a busy machine stretches.
constexpr double kEarlyMs = 5;
constexpr double kLateMs = 150;

struct PlayedClick {
    Button button;
    int x;  // pixels
    int y;
    long long ms;  // recorded moment
};

// Three clicks away from the centre (where the progress window shows) and from the task bar, recorded at the
// centres of their pixels, and the end marker.
const std::vector<PlayedClick> kClicks = {
    {Button::Left, 100, 200, 250},
    {Button::Right, 1500, 900, 600},
    {Button::Left, 1800, 150, 1000},
};
constexpr long long kEndMs = 1400;
const std::vector<FileEvent> kRecording = {
    {0, 3430, 12166, 2'500'000},
    {1, 51217, 54644, 6'000'000},
    {0, 61456, 9132, 10'000'000},
    {2, 0, 0, 14'000'000},
};

using PlayScenario = TappadooE2eTest;

TEST_F(PlayScenario, PlaysTheClicksOnTheirPixelsInOrderWithTheirSpacing) {
    ASSERT_NO_FATAL_FAILURE(StartWithRecording(L"play.me", kRecording));
    Observer().Clear();

    const double playPressedMs = NowMs();
    Press(kPlay);
    ASSERT_TRUE(WaitForPlaying()) << Describe();
    ASSERT_TRUE(WaitForIdle(static_cast<DWORD>(kEndMs) + 3000)) << "no return to idle after the end marker";
    const double idleSeenMs = NowMs();
    EXPECT_GE(idleSeenMs - playPressedMs, kEndMs - kEarlyMs) << "idle before the end marker's moment";
    EXPECT_LE(idleSeenMs - playPressedMs, kEndMs + 1000) << "idle long after the end marker's moment";
    EXPECT_EQ(MainText(kPlayCount), L"0");

    const std::vector<ObservedPress> played = Observer().InjectedPresses();
    ASSERT_EQ(played.size(), kClicks.size());
    for (size_t i = 0; i < kClicks.size(); ++i) {
        SCOPED_TRACE("click " + std::to_string(i + 1));
        EXPECT_EQ(played[i].button, kClicks[i].button);
        EXPECT_EQ(played[i].x, kClicks[i].x);
        EXPECT_EQ(played[i].y, kClicks[i].y);
        // Each moment is measured from the start of the pass, so the delays do not add up.
        const double sinceFirst = played[i].timeMs - played[0].timeMs;
        const double recordedSinceFirst = static_cast<double>(kClicks[i].ms - kClicks[0].ms);
        EXPECT_GE(sinceFirst, recordedSinceFirst - kLateMs);
        EXPECT_LE(sinceFirst, recordedSinceFirst + kLateMs);
    }
    EXPECT_GE(played[0].timeMs - playPressedMs, static_cast<double>(kClicks[0].ms) - kEarlyMs);
    EXPECT_LE(played[0].timeMs - playPressedMs, static_cast<double>(kClicks[0].ms) + 2 * kLateMs);
    EXPECT_LE(played.back().timeMs, idleSeenMs);
    // The played clicks went to the desktop, not to the program: the table is as it was.
    EXPECT_EQ(ListRowCount(App().MainControl(kEventList)), 4);
}

TEST_F(PlayScenario, RepeatCountsPassesAndStopInThePauseEndsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(
        StartWithRecording(L"repeat.me", {{0, 10257, 6098, 1'000'000}, {2, 0, 0, 3'000'000}}));
    ASSERT_NO_FATAL_FAILURE(SetRepeat(L"1"));
    Observer().Clear();

    Press(kPlay);
    ASSERT_TRUE(WaitForPlaying());
    for (const int pass : {1, 2}) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const std::wstring count = std::to_wstring(pass);
        const std::wstring pause = L"  Interval  ( " + count + L" times Play )";
        EXPECT_TRUE(
            WaitUntil([&] { return MainText(kPlayCount) == count && ProgressText(kMessage) == pause; },
                      kStateTimeoutMs))
            << Describe();
        EXPECT_TRUE(IsPlaying());
    }
    // In the second pause: Stop returns to idle at once, and nothing more is played.
    const double stopPressedMs = NowMs();
    PressStop();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_LE(NowMs() - stopPressedMs, 500) << "Stop in the pause took its time";
    const size_t playedAtStop = Observer().InjectedCount();
    EXPECT_TRUE(StaysFalse([&] { return Observer().InjectedCount() > playedAtStop; }, 1800))
        << "a click was played after Stop";
    EXPECT_EQ(MainText(kPlayCount), L"2");

    const std::vector<ObservedPress> played = Observer().InjectedPresses();
    ASSERT_EQ(played.size(), 2u);
    for (const ObservedPress& press : played) {
        EXPECT_EQ(press.button, Button::Left);
        EXPECT_EQ(press.x, 300);
        EXPECT_EQ(press.y, 100);
    }
    // A pass starts the pause after the end marker of the one before: 0.3 s + 1 s apart.
    EXPECT_GE(played[1].timeMs - played[0].timeMs, 1300 - kLateMs);
    EXPECT_LE(played[1].timeMs - played[0].timeMs, 1300 + kLateMs);
}

TEST_F(PlayScenario, AnIntervalOutsideOneTo9999IsRefused) {
    ASSERT_NO_FATAL_FAILURE(
        StartWithRecording(L"refused.me", {{0, 10257, 6098, 1'000'000}, {2, 0, 0, 3'000'000}}));
    Observer().Clear();
    for (const wchar_t* interval : {L"", L"0", L"10000"}) {
        SCOPED_TRACE(Utf8(interval));
        ASSERT_NO_FATAL_FAILURE(SetRepeat(interval));
        Press(kPlay);
        ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionError, kIntervalRange));
        EXPECT_TRUE(WaitForIdle());
    }
    EXPECT_EQ(Observer().InjectedCount(), 0u);
}

}  // namespace
}  // namespace e2e
