// Playback through the fakes on the virtual clock: the checks of Play, the timing of a pass, repetition,
// Stop, and closing the window while playing.
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ui/DialogFixture.h"

namespace tappadoo::testing {
namespace {

constexpr Ticks kMs = kTicksPerMillisecond;

// A left click at 0.1 s and the end marker at 0.5 s.
constexpr const char* kShortRecording = "0,3430,12166,1000000\r\n2,0,0,5000000\r\n";

class Player : public DialogFixture {
protected:
    void LoadRecording(const std::string& content) {
        fake.fileDialogs.answers.push_back(WriteFile("rec.me", content));
        ASSERT_TRUE(Main().Click(IDC_LOAD));
        ASSERT_TRUE(fake.messageBox.shown.empty());
    }
    void SetRepeat(const std::wstring& interval) {
        Main().SetChecked(IDC_REPEAT, true);
        Main().Type(IDC_INTERVAL, interval);
    }
    // The clicks sent so far, as (down flag, x, y, time of the move) per move + down + up triple.
    struct Click {
        std::uint32_t down;
        int x, y;
        Ticks at;
    };
    std::vector<Click> Clicks() {
        const auto sent = fake.mouse.Sent();
        std::vector<Click> clicks;
        for (std::size_t i = 0; i + 2 < sent.size() + 2 && i < sent.size(); i += 3) {
            EXPECT_EQ(sent[i].flags, kMouseMoveAbsolute);
            EXPECT_LT(i + 2, sent.size());
            if (i + 2 >= sent.size()) {
                break;
            }
            const bool left = sent[i + 1].flags == kMouseLeftDown;
            EXPECT_EQ(sent[i + 1].flags, left ? kMouseLeftDown : kMouseRightDown);
            EXPECT_EQ(sent[i + 2].flags, left ? kMouseLeftUp : kMouseRightUp);
            EXPECT_EQ(sent[i + 1].at, sent[i].at);  // three calls without pauses
            EXPECT_EQ(sent[i + 2].at, sent[i].at);
            clicks.push_back({sent[i + 1].flags, sent[i].x, sent[i].y, sent[i].at});
        }
        return clicks;
    }
    void Play() {
        playStart = fake.clock.Now();
        ASSERT_TRUE(Main().Click(IDC_PLAY));
    }
    Ticks playStart = 0;
};

TEST_F(Player, OnePassFiresAtTheMomentAndReturnsToIdleAfterTheEndMarker) {
    Open();
    LoadRecording(kShortRecording);
    Play();
    Settle();
    EXPECT_EQ(Status(), L"  1   00:00:00.100   LeftClick      100     200");
    RunFor(400 * kMs);
    const auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].down, kMouseLeftDown);
    EXPECT_EQ(clicks[0].x, 3430);
    EXPECT_EQ(clicks[0].y, 12166);
    // Due as soon as the elapsed time is greater than the event's time: one tick after it, not on a poll
    // grid.
    EXPECT_EQ(clicks[0].at - playStart, 1'000'001u);
    EXPECT_EQ(Status(), L"  2   00:00:00.500   End" + std::wstring(8, L' '));
    EXPECT_EQ(dlg->m_nState, STATE_PLAYING);

    RunUntilIdle(2 * kTicksPerSecond);
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_GE(fake.clock.Now() - playStart, 5'000'001u);
    EXPECT_LT(fake.clock.Now() - playStart, 5'000'001u + 20 * kMs);
    EXPECT_EQ(Main().GetControlText(IDC_PLAY_COUNT), L"0");
    EXPECT_TRUE(Main().IsVisible());
    EXPECT_FALSE(Progress().IsVisible());
    EXPECT_EQ(CommandsEnabled(), std::vector<bool>(6, true));
    Settle();
    EXPECT_FALSE(dlg->IsPlaybackRunning());
}

TEST_F(Player, EachEventKeepsItsMomentFromThePassStart) {
    Open();
    LoadRecording("0,100,100,1000000\r\n1,200,200,1000500\r\n0,300,300,3000000\r\n2,0,0,4000000\r\n");
    Play();
    RunUntilIdle(2 * kTicksPerSecond);
    const auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0].at - playStart, 1'000'001u);
    EXPECT_EQ(clicks[1].down, kMouseRightDown);
    // 50 us after the first, but every fired event is followed by a 10 ms pause.
    EXPECT_EQ(clicks[1].at - playStart, 1'000'001u + 10 * kMs);
    EXPECT_EQ(clicks[2].at - playStart, 3'000'001u);
}

TEST_F(Player, RepeatCountsPassesAndPausesForTheInterval) {
    Open();
    LoadRecording(kShortRecording);
    SetRepeat(L"2");
    Play();
    RunFor(5'000'001 + 10 * kMs);  // the end marker's moment
    EXPECT_EQ(Main().GetControlText(IDC_PLAY_COUNT), L"1");
    EXPECT_EQ(Status(), L"  Interval  ( 1 times Play )");
    EXPECT_EQ(dlg->m_nState, STATE_PLAYING);
    RunFor(5 * kTicksPerSecond);  // passes are 2.5 s apart
    EXPECT_EQ(Main().GetControlText(IDC_PLAY_COUNT), L"3");
    EXPECT_EQ(Status(), L"  Interval  ( 3 times Play )");
    const auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), 3u);
    // A pass starts after the end marker's moment plus the whole interval, then 10 ms to its first event.
    for (std::size_t i = 1; i < clicks.size(); ++i) {
        EXPECT_EQ(clicks[i].at - clicks[i - 1].at,
                  5'000'001u + 2 * kTicksPerSecond - 1'000'001u + 1'000'001u);
    }
    Progress().Click(IDC_STOP);
    Settle();
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_EQ(Main().GetControlText(IDC_PLAY_COUNT), L"3");  // the display keeps the last value
}

TEST_F(Player, StopDuringTheIntervalEndsAtOnceWithoutFurtherInput) {
    Open();
    LoadRecording(kShortRecording);
    SetRepeat(L"9999");
    Play();
    RunFor(6 * kTicksPerSecond);
    ASSERT_EQ(Status(), L"  Interval  ( 1 times Play )");
    const std::size_t inputs = fake.mouse.Count();
    const Ticks stoppedAt = fake.clock.Now();
    Progress().Click(IDC_STOP);
    Settle();
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_TRUE(Main().IsVisible());
    // The pause was cut short: the worker ended without the time moving on.
    for (int i = 0; i < 5000 && dlg->IsPlaybackRunning(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(dlg->IsPlaybackRunning());
    EXPECT_EQ(fake.clock.Now(), stoppedAt);
    RunFor(20'000 * kTicksPerSecond);
    EXPECT_EQ(fake.mouse.Count(), inputs);
}

TEST_F(Player, PlayAgainAfterStopRunsExactlyOnePlayback) {
    Open();
    LoadRecording(kShortRecording);
    SetRepeat(L"30");
    Play();
    RunFor(6 * kTicksPerSecond);
    Progress().Click(IDC_STOP);
    Settle();
    Main().SetChecked(IDC_REPEAT, false);
    const std::size_t before = Clicks().size();
    Play();
    RunFor(60 * kTicksPerSecond);
    EXPECT_EQ(Clicks().size(), before + 1);
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_EQ(Main().GetControlText(IDC_PLAY_COUNT), L"0");
}

TEST_F(Player, EventWithNegativeTimeNeverComesDue) {
    Open();
    LoadRecording("0,100,100,-1\r\n2,0,0,5000000\r\n");
    Play();
    RunFor(30 * kTicksPerSecond);
    EXPECT_EQ(fake.mouse.Count(), 0u);
    EXPECT_EQ(dlg->m_nState, STATE_PLAYING);
    Progress().Click(IDC_STOP);
    Settle();
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
}

TEST_F(Player, OtherTypesFireNothingButKeepTheirMoment) {
    Open();
    LoadRecording("7,100,100,1000000\r\n0,200,200,2000000\r\n2,0,0,3000000\r\n");
    Play();
    RunUntilIdle(kTicksPerSecond);
    const auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].x, 200);
    EXPECT_EQ(clicks[0].at - playStart, 2'000'001u);
}

struct PlayCheck {
    const char* name;
    const char* recording;
    bool repeat;
    std::wstring interval;
    const wchar_t* message;  // null: playback starts
    int playInterval;
};

// Test names show the case, not its bytes.
void PrintTo(const PlayCheck& c, std::ostream* os) {
    *os << c.name;
}

class PlayChecks : public Player, public ::testing::WithParamInterface<PlayCheck> {};

TEST_P(PlayChecks, RefuseOrStart) {
    const PlayCheck& c = GetParam();
    Open();
    if (c.recording[0] != '\0') {
        LoadRecording(c.recording);
    }
    Main().SetChecked(IDC_REPEAT, c.repeat);
    Main().Type(IDC_INTERVAL, c.interval);
    ASSERT_TRUE(Main().Click(IDC_PLAY));
    if (c.message == nullptr) {
        EXPECT_TRUE(fake.messageBox.shown.empty());
        EXPECT_EQ(dlg->m_nState, STATE_PLAYING);
        EXPECT_EQ(dlg->m_nInterval, c.playInterval);
        EXPECT_EQ(dlg->m_bRepeat, c.playInterval > 0);
    } else {
        ASSERT_EQ(fake.messageBox.shown.size(), 1u);
        ExpectMessage(0, c.message, L"エラー");
        EXPECT_EQ(dlg->m_nState, STATE_IDLE);
        EXPECT_TRUE(Main().IsVisible());
        EXPECT_FALSE(dlg->IsPlaybackRunning());
    }
}

const wchar_t* const kNoEvents = L"イベントが記録されていません！";
const wchar_t* const kRange = L"Interval は 1 ～ 9999 の範囲で入力してください。";

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayChecks,
    ::testing::Values(PlayCheck{"empty table", "", false, L"", kNoEvents, 0},
                      PlayCheck{"end marker only", "2,0,0,100\r\n", false, L"", kNoEvents, 0},
                      PlayCheck{"interval empty", kShortRecording, true, L"", kRange, 0},
                      PlayCheck{"interval zero", kShortRecording, true, L"0", kRange, 0},
                      PlayCheck{"interval 10000", kShortRecording, true, L"10000", kRange, 0},
                      PlayCheck{"interval negative", kShortRecording, true, L"-1", kRange, 0},
                      PlayCheck{"interval 1", kShortRecording, true, L"1", nullptr, 1},
                      PlayCheck{"interval 9999", kShortRecording, true, L"9999", nullptr, 9999},
                      PlayCheck{"full-width digits", kShortRecording, true, L"\uFF11\uFF12", nullptr, 12},
                      PlayCheck{"unchecked ignores text", kShortRecording, false, L"abc", nullptr, 0},
                      PlayCheck{"unchecked ignores 0", kShortRecording, false, L"0", nullptr, 0}),
    [](const ::testing::TestParamInfo<PlayCheck>& param) {
        std::string name = param.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST_F(Player, ClosingWhilePausedEndsTheWorkerAtOnce) {
    Open();
    LoadRecording(kShortRecording);
    SetRepeat(L"9999");
    Play();
    RunFor(6 * kTicksPerSecond);
    Main().Show();  // through the tray
    const std::size_t inputs = fake.mouse.Count();
    const auto before = std::chrono::steady_clock::now();
    Close();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));  // not the 9999 s pause
    EXPECT_FALSE(dlg->IsPlaybackRunning());
    fake.clock.AdvanceBy(20'000 * kTicksPerSecond);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(fake.mouse.Count(), inputs);
}

TEST_F(Player, ClosingWhileTheWorkerWaitsForTheUiThreadNeitherHangsNorRunsTheCall) {
    Open();
    LoadRecording(kShortRecording);
    Play();
    // The worker asks the UI thread for the first row's text; the UI thread closes the window instead.
    for (int i = 0; i < 2000 && !fake.ui.HasQueued(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(fake.ui.HasQueued());
    Close();
    EXPECT_FALSE(dlg->IsPlaybackRunning());
    // The abandoned call is still queued; running it later must do nothing.
    EXPECT_EQ(fake.ui.Pump(), 1);
    fake.clock.AdvanceBy(10 * kTicksPerSecond);
    EXPECT_EQ(fake.mouse.Count(), 0u);
}

// The pixel of the primary screen's extent that absolute input puts normalised n on, measured for SendInput
// and XTest alike: floor(n * W / 65536), also for values outside 0..65535.
std::int64_t LandingPixel(int normalised, int extent) {
    const std::int64_t scaled = std::int64_t{normalised} * extent;
    return scaled >= 0 ? scaled / 65536 : -((-scaled + 65535) / 65536);
}

std::wstring PadLeft5(int value) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%5d", value);
    return text;
}

// Monitors left of and above the primary one, as the Windows program meets them: the hook widens negative
// pixels into the message parameters through LONG, the primary screen is 1920 x 1080. Each click is listed on
// its pixel, saved, loaded back from that file and played on the pixel it was made on.
TEST_F(Player, ClicksLeftOfAndAboveThePrimaryScreenAreSavedLoadedAndPlayedOnTheirPixels) {
    const std::vector<std::pair<int, int>> pixels = {
        {-1420, 300},             // a monitor left of the primary one
        {-1820, 300},   {-1, 0},  // its last column
        {-1920, -1080},           // its top-left corner, with a monitor above as well
        {500, -1},                // a monitor above, its last row
        {2500, 1079},             // one to the right
        {100, 200},
    };
    Open();
    RecordClicks(pixels);
    const auto recorded = Rows();
    ASSERT_EQ(recorded.size(), pixels.size() + 1);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        SCOPED_TRACE("click " + std::to_string(i + 1));
        EXPECT_EQ(recorded[i][3], PadLeft5(pixels[i].first));
        EXPECT_EQ(recorded[i][4], PadLeft5(pixels[i].second));
    }

    const std::filesystem::path saved = folder / "left.me";
    fake.fileDialogs.answers.push_back(saved.wstring());
    ASSERT_TRUE(Main().Click(IDC_SAVE));
    ASSERT_TRUE(fake.messageBox.shown.empty());
    const std::string bytes = fake.files.files[saved].content;
    // The first line as the program writes it for root (500, 300) with the primary monitor at +1920.
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "0,-48453,18234,3000000");

    // Load empties the table before it reads: the rows come from the file.
    LoadRecording(bytes);
    EXPECT_EQ(Rows(), recorded);

    Play();
    RunUntilIdle(5 * kTicksPerSecond);
    const auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        SCOPED_TRACE("click " + std::to_string(i + 1));
        EXPECT_EQ(LandingPixel(clicks[i].x, 1920), pixels[i].first);
        EXPECT_EQ(LandingPixel(clicks[i].y, 1080), pixels[i].second);
    }
}

TEST_F(Player, ClosingWhileWaitingForAnEventSendsNoInput) {
    Open();
    LoadRecording("0,100,100,100000000\r\n2,0,0,200000000\r\n");
    Play();
    RunFor(5 * kTicksPerSecond);
    Close();
    fake.clock.AdvanceBy(100 * kTicksPerSecond);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(fake.mouse.Count(), 0u);
}

// However a playback ends, the front end's set-up and clean-up run once each, on the worker's own thread,
// around every input the worker sent.
enum class Ending { EndOfPass, StopInThePause, WindowClosed };

class PlaybackEndings : public Player, public ::testing::WithParamInterface<Ending> {};

TEST_P(PlaybackEndings, InputIsSetUpAndEndedOnTheWorkerThread) {
    Open();
    LoadRecording(kShortRecording);
    if (GetParam() == Ending::StopInThePause) {
        SetRepeat(L"9999");
    }
    Play();
    switch (GetParam()) {
        case Ending::EndOfPass:
            RunUntilIdle(10 * kTicksPerSecond);
            break;
        case Ending::StopInThePause:
            RunFor(6 * kTicksPerSecond);
            Progress().Click(IDC_STOP);
            Settle();
            break;
        case Ending::WindowClosed:
            RunFor(200 * kMs);
            Close();
            break;
    }
    for (int i = 0; i < 5000 && dlg && dlg->IsPlaybackRunning(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto calls = fake.mouse.Calls();
    ASSERT_GE(calls.size(), 5u);  // begin, one click (move, down, up), end
    EXPECT_EQ(calls.front().what, "begin");
    EXPECT_EQ(calls.back().what, "end");
    EXPECT_NE(calls.front().thread, std::this_thread::get_id());
    for (std::size_t i = 1; i + 1 < calls.size(); ++i) {
        EXPECT_EQ(calls[i].what, "send") << i;
        EXPECT_EQ(calls[i].thread, calls.front().thread) << i;
    }
    EXPECT_EQ(calls.back().thread, calls.front().thread);
}

INSTANTIATE_TEST_SUITE_P(Player, PlaybackEndings,
                         ::testing::Values(Ending::EndOfPass, Ending::StopInThePause, Ending::WindowClosed),
                         [](const ::testing::TestParamInfo<Ending>& param) {
                             switch (param.param) {
                                 case Ending::EndOfPass:
                                     return "EndOfPass";
                                 case Ending::StopInThePause:
                                     return "StopInThePause";
                                 case Ending::WindowClosed:
                                     break;
                             }
                             return "WindowClosed";
                         });

}  // namespace
}  // namespace tappadoo::testing
