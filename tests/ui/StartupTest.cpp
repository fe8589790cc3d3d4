// Start-up: the command line's file and interval, and the automatic start.
#include <gtest/gtest.h>

#include <ostream>

#include "app/TappadooApp.h"
#include "ui/DialogFixture.h"

namespace tappadoo::testing {
namespace {

constexpr Ticks kMs = kTicksPerMillisecond;

class Startup : public DialogFixture {
protected:
    void AutoStart(const std::wstring& file, int interval) {
        dlg->m_strAutoFile = file;
        dlg->m_nAutoInterval = interval;
        Open();
    }
};

TEST_F(Startup, AutomaticStartPlaysOnceWithTheMainWindowShown) {
    const std::wstring path = WriteFile("auto.me", "0,100,100,1000000\r\n2,0,0,5000000\r\n");
    AutoStart(path, 3);  // any non-zero interval; the Repeat box is unchecked
    EXPECT_EQ(dlg->m_nState, STATE_PLAYING);
    EXPECT_TRUE(Main().IsVisible());
    EXPECT_TRUE(Progress().IsVisible());
    EXPECT_EQ(CommandsEnabled(), std::vector<bool>(6, false));
    EXPECT_EQ(dlg->m_nInterval, 0);
    RunUntilIdle(2 * kTicksPerSecond);
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_EQ(fake.mouse.Count(), 3u);
    RunFor(10 * kTicksPerSecond);
    EXPECT_EQ(fake.mouse.Count(), 3u);
    EXPECT_TRUE(fake.messageBox.shown.empty());
}

struct QuietCase {
    const char* name;
    std::string content;  // empty: missing file
    int interval;
    int rows;
    const wchar_t* message;  // shown by the Play check, or null
    bool folder = false;     // the path names a folder
};

// Test names show the case, not its bytes.
void PrintTo(const QuietCase& c, std::ostream* os) {
    *os << c.name;
}

class QuietStart : public Startup, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietStart, OpensIdle) {
    const QuietCase& c = GetParam();
    std::wstring path = c.content.empty() ? (folder / "none.me").wstring() : WriteFile("f.me", c.content);
    if (c.folder) {
        path = folder.wstring();
        fake.files.files[folder].regular = false;
    }
    AutoStart(path, c.interval);
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_TRUE(Main().IsVisible());
    EXPECT_FALSE(Progress().IsVisible());
    EXPECT_EQ(dlg->EventCount(), c.rows);
    if (c.message == nullptr) {
        EXPECT_TRUE(fake.messageBox.shown.empty());
    } else {
        ASSERT_EQ(fake.messageBox.shown.size(), 1u);
        EXPECT_EQ(fake.messageBox.shown[0].text, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietStart,
    ::testing::Values(QuietCase{"missing_file", "", 3, 0, nullptr},
                      QuietCase{"faulty_line", "0,1,1,100\r\n0,2,2,200\r\nbad\r\n", 3, 2, nullptr},
                      QuietCase{"one_event", "2,0,0,100\r\n", 3, 1, L"イベントが記録されていません！"},
                      QuietCase{"interval_zero", "0,1,1,100\r\n2,0,0,200\r\n", 0, 0, nullptr},
                      QuietCase{"folder", "", 3, 0, nullptr, true}),
    [](const ::testing::TestParamInfo<QuietCase>& param) { return std::string(param.param.name); });

// A file opened with the program (from a file manager) is loaded as Load loads it, and never played.
struct OpenCase {
    const char* name;
    std::string content;  // empty: missing file
    int rows;
    const wchar_t* message;  // the warning shown, or null
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenedFile : public Startup, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenedFile, LoadsWithoutPlaying) {
    const OpenCase& c = GetParam();
    const std::wstring path =
        c.content.empty() ? (folder / "none.me").wstring() : WriteFile("a b.me", c.content);
    dlg->m_strOpenFile = path;
    Open();
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_FALSE(Progress().IsVisible());
    EXPECT_EQ(dlg->EventCount(), c.rows);
    EXPECT_EQ(List().RowCount(), c.rows);
    if (c.message == nullptr) {
        EXPECT_TRUE(fake.messageBox.shown.empty());
    } else {
        ASSERT_EQ(fake.messageBox.shown.size(), 1u);
        ExpectMessage(0, c.message, L"警告");
    }
    RunFor(10 * kTicksPerSecond);
    EXPECT_EQ(fake.mouse.Count(), 0u);
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenedFile,
    ::testing::Values(
        OpenCase{"recording", "0,100,100,1000000\r\n1,200,200,2000000\r\n2,0,0,5000000\r\n", 3, nullptr},
        OpenCase{"one_event", "2,0,0,100\r\n", 1, nullptr},
        OpenCase{"missing_file", "", 0, L"ファイルオープンエラー"},
        OpenCase{"faulty_line", "0,1,1,100\r\n0,3,3\r\n", 1, L"データ読込異常（終端検索）[ 2行目 / 3項目]"}),
    [](const ::testing::TestParamInfo<OpenCase>& param) { return std::string(param.param.name); });

TEST_F(Startup, APlayingStartFromTheCommandLineComesBeforeAnOpenedFile) {
    const std::wstring played = WriteFile("played.me", "0,100,100,1000000\r\n2,0,0,5000000\r\n");
    const std::wstring opened =
        WriteFile("opened.me", "0,1,1,100\r\n1,2,2,200\r\n0,3,3,300\r\n2,0,0,400\r\n");
    dlg->m_strOpenFile = opened;
    AutoStart(played, 1);
    EXPECT_EQ(dlg->m_nState, STATE_PLAYING);
    EXPECT_EQ(dlg->EventCount(), 2);
    RunUntilIdle(2 * kTicksPerSecond);
    EXPECT_EQ(fake.mouse.Count(), 3u);
}

TEST_F(Startup, InitInstanceHandsTheOpenedFileToTheWindow) {
    const std::wstring path = WriteFile("opened file.me", "0,100,100,1000000\r\n2,0,0,5000000\r\n");
    const struct {
        std::wstring commandLine;
        int rows;
        bool playing;
    } cases[] = {
        // The interval of 0 leaves the command line's own file unloaded; the opened one is loaded.
        {L"tappadoo /File other.me", 2, false},
        {L"tappadoo", 2, false},
        // A playing start loads the command line's file, here a missing one: nothing is loaded.
        {L"tappadoo /File missing.me /Interval 1", 0, false},
    };
    for (const auto& c : cases) {
        bool ranModal = false;
        fake.windows.modalScript = [&](fakes::FakeWindow& main) {
            ranModal = true;
            EXPECT_EQ(main.List(IDC_EVENT_LIST).RowCount(), c.rows);
            EXPECT_EQ(fake.windows.progress->IsVisible(), c.playing);
        };
        CTappadooApp app(fake.platform);
        EXPECT_FALSE(app.InitInstance(c.commandLine.c_str(), path));
        EXPECT_TRUE(ranModal);
    }
    EXPECT_TRUE(fake.messageBox.shown.empty());
    EXPECT_EQ(fake.mouse.Count(), 0u);
}

TEST_F(Startup, InitInstanceHandsTheCommandLineToTheWindowAndEndsAfterIt) {
    const std::wstring path = WriteFile("cmd.me", "0,100,100,1000000\r\n2,0,0,5000000\r\n");
    const std::wstring commandLine = L"\"C:\\Tappadoo\\Tappadoo.exe\" /File " + path + L" /Interval -2";
    bool ranModal = false;
    fake.windows.modalScript = [&](fakes::FakeWindow& main) {
        ranModal = true;
        // -2 is not 0: the file was loaded and is playing.
        EXPECT_EQ(main.List(IDC_EVENT_LIST).RowCount(), 2);
        EXPECT_TRUE(fake.windows.progress->IsVisible());
        EXPECT_EQ(fake.windows.progress->caption, L"Playing");
        // The user closes the window while it plays.
    };
    CTappadooApp app(fake.platform);
    EXPECT_FALSE(app.InitInstance(commandLine.c_str()));
    EXPECT_TRUE(ranModal);
    EXPECT_EQ(fake.windows.modalRuns, 1);
    EXPECT_EQ(fake.windows.main, nullptr);
    EXPECT_FALSE(fake.tray.present);
    fake.clock.AdvanceBy(10 * kTicksPerSecond);
    EXPECT_EQ(fake.mouse.Count(), 0u);
    (void)kMs;
}

TEST_F(Startup, InitInstanceWithoutArgumentsStartsIdle) {
    for (const wchar_t* commandLine : {L"Tappadoo.exe", L"\"C:\\Program Files\\Tappadoo\\Tappadoo.exe\"",
                                       static_cast<const wchar_t*>(nullptr)}) {
        fake.windows.modalScript = [&](fakes::FakeWindow& main) {
            EXPECT_EQ(main.List(IDC_EVENT_LIST).RowCount(), 0);
            EXPECT_FALSE(fake.windows.progress->IsVisible());
        };
        CTappadooApp app(fake.platform);
        EXPECT_FALSE(app.InitInstance(commandLine));
    }
    EXPECT_EQ(fake.windows.modalRuns, 3);
    EXPECT_TRUE(fake.messageBox.shown.empty());
}

}  // namespace
}  // namespace tappadoo::testing
