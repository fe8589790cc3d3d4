// The session's notice: one message box at the first Record or Play of a run, before the command goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/DialogFixture.h"
#include "ui/Texts.h"

namespace tappadoo::testing {
namespace {

constexpr const wchar_t* kNotice =
    L"GNOME Shell's Tappadoo extension is installed but not running, so Tappadoo can record and play clicks "
    L"only on X11 windows.";
constexpr Ticks kMs = kTicksPerMillisecond;

class SessionNotice : public DialogFixture {
protected:
    // The boxes shown so far that carry the notice.
    std::size_t NoticesShown() const {
        std::size_t count = 0;
        for (const fakes::ShownMessage& shown : fake.messageBox.shown) {
            count += shown.text == kNotice ? 1 : 0;
        }
        return count;
    }

    void LoadTwoClicks() {
        fake.fileDialogs.answers.push_back(WriteFile("two.me",
                                                     "0,100,100,1000000\r\n0,200,200,2000000\r\n"
                                                     "2,0,0,3000000\r\n"));
        ASSERT_TRUE(Main().Click(IDC_LOAD));
    }

    void PlayToTheEnd() {
        ASSERT_TRUE(Main().Click(IDC_PLAY));
        RunUntilIdle(5 * kTicksPerSecond);
        ASSERT_EQ(dlg->m_nState, STATE_IDLE);
    }
};

TEST_F(SessionNotice, TheFirstRecordShowsItBeforeRecordingAndNoCommandShowsItAgain) {
    fake.platform.sessionNotice = kNotice;
    Open();
    struct AtShow {
        bool hookRunning;
        bool mainVisible;
        bool progressVisible;
    };
    std::vector<AtShow> atShow;
    fake.messageBox.onShow = [&](const fakes::ShownMessage&) {
        atShow.push_back({fake.hook.running, Main().IsVisible(), Progress().IsVisible()});
    };
    RecordClicks({{600, 600}, {610, 620}});
    ASSERT_EQ(fake.messageBox.shown.size(), 1u);
    const fakes::ShownMessage& shown = fake.messageBox.shown[0];
    EXPECT_EQ(shown.text, kNotice);
    EXPECT_EQ(shown.caption, L"Tappadoo");
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    EXPECT_EQ(shown.icon, MessageIcon::Warning);
    EXPECT_EQ(shown.owner, fake.windows.main);
    // Shown while idle, before the hook starts: the recording then goes on as without it.
    ASSERT_EQ(atShow.size(), 1u);
    EXPECT_FALSE(atShow[0].hookRunning);
    EXPECT_TRUE(atShow[0].mainVisible);
    EXPECT_FALSE(atShow[0].progressVisible);
    EXPECT_EQ(Rows().size(), 3u);

    // Play, Record again (its question only), Play with Repeat: no notice.
    PlayToTheEnd();
    EXPECT_EQ(fake.mouse.Count(), 6u);  // two clicks, each a move, a press and a release
    RecordClicks({{650, 650}});
    Main().SetControlText(IDC_INTERVAL, L"1");
    Main().SetChecked(IDC_REPEAT, true);
    ASSERT_TRUE(Main().Click(IDC_PLAY));
    RunFor(100 * kMs);
    EXPECT_EQ(dlg->m_nState, STATE_PLAYING);
    ASSERT_TRUE(Progress().Click(IDC_STOP));
    fake.ui.Pump();
    RunUntilIdle(kTicksPerSecond);
    EXPECT_EQ(NoticesShown(), 1u);
    ASSERT_EQ(fake.messageBox.shown.size(), 2u);
    EXPECT_EQ(fake.messageBox.shown[1].caption, texts::kCaptionConfirm);
}

TEST_F(SessionNotice, TheFirstPlayShowsItBeforePlayingAndRecordDoesNotAfterIt) {
    fake.platform.sessionNotice = kNotice;
    Open();
    LoadTwoClicks();
    std::vector<std::size_t> inputsAtShow;
    fake.messageBox.onShow = [&](const fakes::ShownMessage&) { inputsAtShow.push_back(fake.mouse.Count()); };
    PlayToTheEnd();
    ASSERT_EQ(NoticesShown(), 1u);
    EXPECT_EQ(fake.messageBox.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(inputsAtShow, std::vector<std::size_t>{0u});
    EXPECT_EQ(fake.mouse.Count(), 6u);  // two clicks, each a move, a press and a release

    RecordClicks({{600, 600}});
    PlayToTheEnd();
    EXPECT_EQ(NoticesShown(), 1u);
}

TEST_F(SessionNotice, ARefusedFirstPlayStillCountsAsTheFirst) {
    fake.platform.sessionNotice = kNotice;
    Open();
    ASSERT_TRUE(Main().Click(IDC_PLAY));  // nothing to play
    ASSERT_EQ(fake.messageBox.shown.size(), 2u);
    EXPECT_EQ(fake.messageBox.shown[0].text, kNotice);
    EXPECT_EQ(fake.messageBox.shown[1].text, texts::kNoEvents);
    RecordClicks({{600, 600}});
    EXPECT_EQ(NoticesShown(), 1u);
}

TEST_F(SessionNotice, NoBoxWhereEveryPartWorks) {
    Open();
    RecordClicks({{600, 600}});
    PlayToTheEnd();
    RecordClicks({{610, 610}});
    // The question before the second recording replaces the table, nothing else.
    ASSERT_EQ(fake.messageBox.shown.size(), 1u);
    EXPECT_EQ(fake.messageBox.shown[0].caption, texts::kCaptionConfirm);
}

TEST_F(SessionNotice, OtherCommandsAndAnAutomaticStartDoNotShowIt) {
    fake.platform.sessionNotice = kNotice;
    dlg->m_strAutoFile = WriteFile("auto.me", "0,100,100,1000000\r\n2,0,0,2000000\r\n");
    dlg->m_nAutoInterval = 3;
    Open();
    EXPECT_EQ(dlg->m_nState, STATE_PLAYING);
    RunUntilIdle(3 * kTicksPerSecond);
    ASSERT_EQ(dlg->m_nState, STATE_IDLE);
    LoadTwoClicks();
    fake.fileDialogs.answers.push_back((folder / "saved.me").wstring());
    ASSERT_TRUE(Main().Click(IDC_SAVE));
    EXPECT_EQ(NoticesShown(), 0u);
    // Playing from the command line was not the user's Record or Play: the first one still shows it.
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    EXPECT_EQ(NoticesShown(), 1u);
}

}  // namespace
}  // namespace tappadoo::testing
