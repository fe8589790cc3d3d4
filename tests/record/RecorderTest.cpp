// Recording: the Record command, the click reports with the limit and the own-window filter, and Stop.
#include <gtest/gtest.h>

#include "ui/DialogFixture.h"
#include "ui/Texts.h"

namespace tappadoo::testing {
namespace {

using Recorder = DialogFixture;

constexpr Ticks kMs = kTicksPerMillisecond;

TEST_F(Recorder, RecordWithEmptyTableAsksNothingAndStartsTheHook) {
    Open();
    const Ticks start = fake.clock.Now();
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    EXPECT_TRUE(fake.messageBox.shown.empty());
    EXPECT_EQ(fake.hook.target, &Main());
    EXPECT_EQ(fake.hook.options, std::vector<int>{3});
    EXPECT_EQ(dlg->m_startTime, start);
    EXPECT_EQ(dlg->m_nState, STATE_RECORDING);
    EXPECT_FALSE(Main().IsVisible());
    EXPECT_TRUE(Progress().IsVisible());
    EXPECT_EQ(Status(), L"");
}

TEST_F(Recorder, ClicksBecomeRowsAndStopAddsTheEndMarker) {
    Open();
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    fake.clock.AdvanceBy(1234 * kMs + 5678);
    HookClick(WM_HOOK_LCLICK, 100, 200);
    EXPECT_EQ(Status(), L"  1   00:00:01.234   LeftClick      100     200");
    fake.clock.AdvanceBy(1000 * kMs);
    HookClick(WM_HOOK_RCLICK, 1919, 1079);
    fake.clock.AdvanceBy(500 * kMs);
    Progress().Click(IDC_STOP);
    fake.ui.Pump();

    using Row = std::vector<std::wstring>;
    const std::vector<Row> expected = {
        {L"  1", L"00:00:01.234", L"LeftClick ", L"  100", L"  200"},
        {L"  2", L"00:00:02.234", L"RightClick", L" 1919", L" 1079"},
        {L"  3", L"00:00:02.734", L"End", L" ", L" "},
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(fake.hook.stops, 1);
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_TRUE(Main().IsVisible());
    EXPECT_FALSE(Progress().IsVisible());
    EXPECT_EQ(Status(), L"  3   00:00:02.734   End" + std::wstring(8, L' '));

    CLICK_EVENT e;
    ASSERT_TRUE(dlg->GetEvent(0, &e));
    EXPECT_EQ(e.time, 12'345'678);
    EXPECT_EQ(e.type, EVENT_LEFT_CLICK);
    EXPECT_EQ(e.x, PixelToNormalised(100, 1920));
    EXPECT_EQ(e.y, PixelToNormalised(200, 1080));
    ASSERT_TRUE(dlg->GetEvent(2, &e));
    EXPECT_EQ(e, (CLICK_EVENT{27'345'678, EVENT_END, 0, 0}));
}

TEST_F(Recorder, ReportQueuedBehindStopIsNotRecorded) {
    Open();
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    Progress().Click(IDC_STOP);
    // The hook posted a click just before it was stopped; it arrives after the stop message.
    Main().PostToWindow(WM_HOOK_LCLICK, 600, 600);
    fake.clock.AdvanceBy(300 * kMs);
    fake.ui.Pump();
    ASSERT_EQ(dlg->EventCount(), 1);
    EXPECT_EQ(List().GetCell(0, 2), L"End");
    EXPECT_EQ(Status(), L"  1   00:00:00.300   End" + std::wstring(8, L' '));
}

TEST_F(Recorder, StopRightAfterRecordGivesTheEndRowOnly) {
    Open();
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    fake.clock.AdvanceBy(7 * kMs);
    Progress().Click(IDC_STOP);
    fake.ui.Pump();
    using Row = std::vector<std::wstring>;
    EXPECT_EQ(Rows(), (std::vector<Row>{{L"  1", L"00:00:00.007", L"End", L" ", L" "}}));
}

TEST_F(Recorder, RecordOverATableAsksAndCancelKeepsEverything) {
    Open();
    RecordClicks({{600, 600}});
    const auto rows = Rows();
    fake.messageBox.answers.push_back(MessageResult::Cancel);
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    ASSERT_EQ(fake.messageBox.shown.size(), 1u);
    ExpectMessage(0, L"イベントデータをクリアします。よろしいですか？", L"確認", MessageButtons::OkCancel);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_EQ(fake.hook.options.size(), 1u);  // only the first recording started it
    EXPECT_TRUE(Main().IsVisible());

    // OK clears the table and records anew.
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    EXPECT_EQ(List().RowCount(), 0);
    EXPECT_EQ(dlg->EventCount(), 0);
    EXPECT_EQ(dlg->m_nState, STATE_RECORDING);
}

TEST_F(Recorder, HookFailureShowsMessageAndStaysIdleWithClearedTable) {
    Open();
    RecordClicks({{600, 600}});
    fake.hook.result = 0;
    ASSERT_TRUE(Main().Click(IDC_RECORD));  // confirmation answered OK
    ASSERT_EQ(fake.messageBox.shown.size(), 2u);
    ExpectMessage(1, L"開始処理に失敗しました。アプリケーションを再起動して下さい。", L"エラー");
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_EQ(dlg->EventCount(), 0);
    EXPECT_TRUE(Main().IsVisible());
    EXPECT_FALSE(Progress().IsVisible());
    EXPECT_EQ(CommandsEnabled(), std::vector<bool>(6, true));
}

TEST_F(Recorder, OwnWindowsFilterIncludesAllFourEdges) {
    Open();
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    Main().Show();  // brought back through the tray while recording
    // Main {100,100,520,420}, progress {700,500,1120,560}.
    struct Case {
        int x, y;
        bool recorded;
    };
    const Case cases[] = {
        {100, 100, false}, {520, 420, false}, {99, 100, true},   {521, 300, true},
        {300, 421, true},  {300, 99, true},   {700, 500, false}, {1120, 560, false},
        {1121, 560, true}, {1120, 561, true}, {699, 530, true},  {900, 499, true},
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        fake.clock.AdvanceBy(300 * kMs);
        HookClick(WM_HOOK_LCLICK, c.x, c.y);
        expected += c.recorded ? 1 : 0;
        EXPECT_EQ(dlg->EventCount(), expected);
    }
    // A hidden window is not tested.
    Main().Hide();
    HookClick(WM_HOOK_RCLICK, 300, 300);
    EXPECT_EQ(dlg->EventCount(), expected + 1);
}

TEST_F(Recorder, LimitComesBeforeTheOwnWindowFilter) {
    Open();
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    for (int i = 0; i < RECORD_CLICK_LIMIT; ++i) {
        fake.clock.AdvanceBy(kMs);
        HookClick(i % 2 ? WM_HOOK_LCLICK : WM_HOOK_RCLICK, 10 + i, 10);
    }
    ASSERT_EQ(dlg->EventCount(), 255);
    for (auto [x, y] : {std::pair{5, 5}, std::pair{800, 530}}) {  // elsewhere, then on the progress window
        Progress().SetControlText(IDC_MESSAGE, L"");
        HookClick(WM_HOOK_LCLICK, x, y);
        EXPECT_EQ(Status(), L"  Event Count MAX!!! ");
        EXPECT_EQ(dlg->EventCount(), 255);
    }
    Progress().Click(IDC_STOP);
    fake.ui.Pump();
    ASSERT_EQ(dlg->EventCount(), 256);
    EXPECT_EQ(List().GetCell(255, 0), L"256");
    EXPECT_EQ(List().GetCell(255, 2), L"End");
}

TEST_F(Recorder, RepeatedClickWithin200msIsDroppedAndStatusShowsThePrevious) {
    Open();
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    fake.clock.AdvanceBy(100 * kMs);
    HookClick(WM_HOOK_LCLICK, 50, 60);
    const std::wstring first = Status();
    fake.clock.AdvanceBy(150 * kMs);
    HookClick(WM_HOOK_LCLICK, 50, 60);
    EXPECT_EQ(dlg->EventCount(), 1);
    EXPECT_EQ(Status(), first);
    fake.clock.AdvanceBy(250 * kMs);
    HookClick(WM_HOOK_LCLICK, 50, 60);
    EXPECT_EQ(dlg->EventCount(), 2);
}

TEST_F(Recorder, ClicksOffThePrimaryScreenKeepTheirSign) {
    Open();
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    struct Case {
        WParam wParam;  // as the message carries it
        LParam lParam;
        int x, y;  // the pixel meant
    };
    const Case cases[] = {
        {static_cast<WParam>(static_cast<LParam>(-5)), -10, -5, -10},  // widened with sign
        {0xFFFFFFFBu, -10, -5, -10},                                   // widened without sign
        {2500, 300, 2500, 300},                                        // a screen to the right
    };
    for (const Case& c : cases) {
        fake.clock.AdvanceBy(300 * kMs);
        Main().Send(WM_HOOK_LCLICK, c.wParam, c.lParam);
        CLICK_EVENT e;
        ASSERT_TRUE(dlg->GetEvent(dlg->EventCount() - 1, &e));
        EXPECT_EQ(e.x, PixelToNormalised(c.x, 1920));
        EXPECT_EQ(e.y, PixelToNormalised(c.y, 1080));
    }
    CLICK_EVENT e;
    ASSERT_TRUE(dlg->GetEvent(0, &e));
    EXPECT_LT(e.x, 0);
    EXPECT_EQ(e.y, -577);
    EXPECT_EQ(List().GetCell(0, 4), L"  -10");
}

// The monitor layout can change while the program is open (a laptop docked, another primary monitor). A
// recording is made on the primary screen as it is when Record is pressed, and keeps that size to its end.
TEST_F(Recorder, ScreenSizeIsTakenWhenRecordingStarts) {
    struct Case {
        const char* what;
        ScreenSize atRecord;
        ScreenSize duringRecording;
    };
    const Case cases[] = {
        {"primary becomes a half-width monitor", {960, 1080}, {960, 1080}},
        {"primary grows after a dock", {2560, 1440}, {2560, 1440}},
        {"layout changes again while recording", {1280, 800}, {3840, 2160}},
    };
    fake.screen.size = {1920, 1080};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.screen.size = c.atRecord;
        ASSERT_TRUE(Main().Click(IDC_RECORD));  // a table from the case before is cleared with OK
        fake.screen.size = c.duringRecording;
        fake.clock.AdvanceBy(300 * kMs);
        HookClick(WM_HOOK_LCLICK, 240, 300);
        fake.clock.AdvanceBy(300 * kMs);
        HookClick(WM_HOOK_RCLICK, c.atRecord.width - 1, c.atRecord.height - 1);
        Progress().Click(IDC_STOP);
        fake.ui.Pump();
        ASSERT_EQ(dlg->EventCount(), 3);

        CLICK_EVENT e;
        ASSERT_TRUE(dlg->GetEvent(0, &e));
        EXPECT_EQ(e.x, PixelToNormalised(240, c.atRecord.width));
        EXPECT_EQ(e.y, PixelToNormalised(300, c.atRecord.height));
        ASSERT_TRUE(dlg->GetEvent(1, &e));
        // Played back on the same screen, the clicks land on the pixels that were clicked.
        EXPECT_EQ(NormalisedToPixel(e.x, c.atRecord.width), c.atRecord.width - 1);
        EXPECT_EQ(NormalisedToPixel(e.y, c.atRecord.height), c.atRecord.height - 1);
        // And the list shows those pixels.
        EXPECT_EQ(List().GetCell(0, 3), L"  240");
        EXPECT_EQ(List().GetCell(0, 4), L"  300");
        const auto fiveWide = [](int value) {
            const std::wstring digits = std::to_wstring(value);
            return std::wstring(5 - digits.size(), L' ') + digits;
        };
        EXPECT_EQ(List().GetCell(1, 3), fiveWide(c.atRecord.width - 1));
        EXPECT_EQ(List().GetCell(1, 4), fiveWide(c.atRecord.height - 1));
    }
}

}  // namespace
}  // namespace tappadoo::testing
