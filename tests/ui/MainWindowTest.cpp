// The main window and the progress window: initialisation, states, tray, keys and closing.
#include <gtest/gtest.h>

#include "ui/DialogFixture.h"

namespace tappadoo::testing {
namespace {

using MainWindow = DialogFixture;

TEST_F(MainWindow, InitialisationSetsUpWindowTrayAndList) {
    Open();
    EXPECT_TRUE(Main().appIconSet);
    EXPECT_TRUE(Main().topmost);
    EXPECT_TRUE(Main().IsVisible());
    EXPECT_FALSE(Progress().IsVisible());
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_EQ(CommandsEnabled(), std::vector<bool>(6, true));
    // Exactly the six commands, in their order.
    std::vector<std::pair<int, bool>> expected;
    for (int id : kCommandIds) {
        expected.emplace_back(id, true);
    }
    EXPECT_EQ(Main().enableCalls, expected);
    EXPECT_EQ(Main().GetControlText(IDC_PLAY_COUNT), L"0");

    EXPECT_TRUE(fake.tray.present);
    EXPECT_EQ(fake.tray.owner, &Main());
    EXPECT_EQ(fake.tray.callback, 1657u);
    EXPECT_EQ(fake.tray.tip, L"Tappadoo");

    EXPECT_FLOAT_EQ(dlg->m_scale.m_fScaleX, 34.1328125f);
    EXPECT_EQ(dlg->m_scale.m_fScaleY, 65535.0f / 1080.0f);

    ASSERT_EQ(List().Columns().size(), 5u);
    const std::pair<const wchar_t*, int> columns[] = {
        {L"No", 30}, {L"Time", 72}, {L"Type", 68}, {L"X", 46}, {L"Y", 46}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(List().Columns()[i].index, i);
        EXPECT_EQ(List().Columns()[i].title, columns[i].first);
        EXPECT_EQ(List().Columns()[i].widthPixels, columns[i].second);
    }
    EXPECT_TRUE(List().FullRowSelectOnly());
    EXPECT_TRUE(fake.messageBox.shown.empty());
}

TEST_F(MainWindow, TrayRefusedStillOpens) {
    fake.tray.accept = false;
    Open();
    EXPECT_TRUE(Main().IsVisible());
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
}

TEST_F(MainWindow, CreationFailsWithoutProgressWindow) {
    fake.windows.failModeless = true;
    EXPECT_EQ(dlg->DoModal(), -1);
    EXPECT_EQ(fake.windows.main, nullptr);
}

TEST_F(MainWindow, WindowsAndCommandsFollowTheState) {
    Open();
    RecordClicks({{600, 600}});  // leaves two events so Play can start
    struct Step {
        const char* name;
        int state;
        bool commands;
        bool mainVisible;
        bool progressVisible;
        const wchar_t* caption;
        const wchar_t* label;
    };
    auto check = [&](const Step& s) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(dlg->m_nState, s.state);
        EXPECT_EQ(CommandsEnabled(), std::vector<bool>(6, s.commands));
        EXPECT_EQ(Main().IsVisible(), s.mainVisible);
        EXPECT_EQ(Progress().IsVisible(), s.progressVisible);
        if (s.caption != nullptr) {
            EXPECT_EQ(Progress().caption, s.caption);
            EXPECT_EQ(Progress().GetControlText(IDC_LABEL), s.label);
        }
    };
    check({"idle after recording", STATE_IDLE, true, true, false, nullptr, nullptr});
    ASSERT_TRUE(Main().Click(IDC_RECORD));  // asks first: answered OK
    check({"recording", STATE_RECORDING, false, false, true, L"Recording", L"Get Event"});
    Progress().Click(IDC_STOP);
    fake.ui.Pump();
    check({"idle", STATE_IDLE, true, true, false, nullptr, nullptr});
    // The recording now holds just the end marker; load two events to play.
    fake.fileDialogs.answers.push_back(WriteFile("two.me", "0,100,100,1000000\r\n2,0,0,900000000\r\n"));
    ASSERT_TRUE(Main().Click(IDC_LOAD));
    ASSERT_TRUE(Main().Click(IDC_PLAY));
    check({"playing", STATE_PLAYING, false, false, true, L"Playing", L"Next Event"});
    Progress().Click(IDC_STOP);
    Settle();
    check({"idle after stop", STATE_IDLE, true, true, false, nullptr, nullptr});
}

class TrayInState : public DialogFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TrayInState, ButtonDownShowsTheWindowOtherMessagesDoNothing) {
    const int state = GetParam();
    Open();
    if (state == STATE_RECORDING) {
        ASSERT_TRUE(Main().Click(IDC_RECORD));
    } else if (state == STATE_PLAYING) {
        fake.fileDialogs.answers.push_back(WriteFile("two.me", "0,100,100,1000000\r\n2,0,0,900000000\r\n"));
        ASSERT_TRUE(Main().Click(IDC_LOAD));
        ASSERT_TRUE(Main().Click(IDC_PLAY));
    }
    ASSERT_EQ(dlg->m_nState, state);
    const bool busy = state != STATE_IDLE;
    struct Case {
        const char* name;
        LParam mouse;
        bool shows;
    };
    const Case cases[] = {{"left down", kMsgLButtonDown, true},
                          {"right down", kMsgRButtonDown, true},
                          {"move", kMsgMouseMove, false},
                          {"double click", kMsgLButtonDblClk, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Main().Hide();
        EXPECT_EQ(Main().Send(WM_TRAY_NOTIFY, 0, c.mouse), std::optional<LParam>(1));  // always consumed
        EXPECT_EQ(Main().IsVisible(), c.shows);
        EXPECT_EQ(dlg->m_nState, state);
        EXPECT_EQ(CommandsEnabled(), std::vector<bool>(6, !busy));
        EXPECT_EQ(Progress().IsVisible(), busy);
    }
}

INSTANTIATE_TEST_SUITE_P(States, TrayInState, ::testing::Values(STATE_IDLE, STATE_RECORDING, STATE_PLAYING));

TEST_F(MainWindow, EscapeAndEnterCloseNothingInEitherWindow) {
    Open();
    for (WParam key : {kKeyEscape, kKeyEnter}) {
        EXPECT_EQ(Main().PressKey(key), PreTranslate::DispatchWithoutDialogKeys);
        EXPECT_EQ(Progress().PressKey(key), PreTranslate::DispatchWithoutDialogKeys);
    }
    EXPECT_EQ(Main().PressKey('A'), PreTranslate::Default);
    EXPECT_EQ(Main().handler.PreTranslateMessage(kMsgSysCommand, kSysCommandClose, 0), PreTranslate::Default);
    // The progress window cannot be closed by the user at all.
    EXPECT_EQ(Progress().handler.PreTranslateMessage(kMsgSysCommand, kSysCommandClose, 0),
              PreTranslate::Swallow);
    EXPECT_TRUE(Progress().handler.OnCommand(IDCANCEL));
    EXPECT_TRUE(Progress().handler.OnCommand(IDOK));
    // The main window leaves IDCANCEL (its close box) to the window system, which ends the dialog.
    EXPECT_FALSE(Main().handler.OnCommand(IDCANCEL));
}

TEST_F(MainWindow, ProgressStopPostsTheChosenMessageOnly) {
    Open();
    CProgressDlg* progress = dlg->ProgressDlg();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->m_hNotifyWnd, &Main());
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    EXPECT_EQ(progress->m_nStopMessage, WM_RECORD_STOP);
    EXPECT_EQ(progress->m_bPlaying, 0);
    Progress().Click(IDC_STOP);
    // Nothing happens until the posted message is delivered.
    EXPECT_EQ(dlg->m_nState, STATE_RECORDING);
    EXPECT_EQ(fake.ui.Pump(), 1);
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
}

TEST_F(MainWindow, ClosingRemovesTrayIconAndProgressWindow) {
    Open();
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    Close();
    EXPECT_FALSE(fake.tray.present);
    EXPECT_EQ(fake.tray.removals, 1);
    EXPECT_EQ(fake.windows.progress, nullptr);
    // Closing while recording skips the stop step.
    EXPECT_EQ(fake.hook.stops, 0);
}

}  // namespace
}  // namespace tappadoo::testing
