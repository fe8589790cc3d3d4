// Load and Save through the file dialogs, with their options and every message the user can see.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "ui/DialogFixture.h"

namespace tappadoo::testing {
namespace {

class FileCommands : public DialogFixture {
protected:
    void LoadThroughDialog(const std::wstring& path) {
        fake.fileDialogs.answers.push_back(path);
        ASSERT_TRUE(Main().Click(IDC_LOAD));
    }
};

TEST_F(FileCommands, SaveAndLoadShowTheirDialogsWithTheirOptions) {
    Open();
    RecordClicks({{10, 10}});
    ASSERT_TRUE(Main().Click(IDC_SAVE));  // cancelled
    ASSERT_TRUE(Main().Click(IDC_LOAD));  // cancelled
    ASSERT_EQ(fake.fileDialogs.saveShown.size(), 1u);
    ASSERT_EQ(fake.fileDialogs.openShown.size(), 1u);
    const FileDialogOptions& save = fake.fileDialogs.saveShown[0];
    EXPECT_EQ(save.title, L"マウスイベントファイルの保存");
    EXPECT_EQ(save.filterName, L"Mouse Event Files(*.me) ");
    EXPECT_EQ(save.filterPattern, L"*.me");
    EXPECT_EQ(save.defaultExtension, L"me");
    EXPECT_TRUE(save.promptOverwrite);
    EXPECT_FALSE(save.fileMustExist);
    const FileDialogOptions& open = fake.fileDialogs.openShown[0];
    EXPECT_EQ(open.title, L"マウスイベントファイルの選択");
    EXPECT_EQ(open.filterName, L"Mouse Event Files(*.me) ");
    EXPECT_EQ(open.filterPattern, L"*.me");
    EXPECT_EQ(open.defaultExtension, L"me");
    EXPECT_TRUE(open.fileMustExist);
    EXPECT_TRUE(open.hideReadOnlyBox);
    EXPECT_FALSE(open.promptOverwrite);
    // Cancel is silent and changes nothing.
    EXPECT_TRUE(fake.messageBox.shown.empty());
    EXPECT_EQ(dlg->EventCount(), 2);
}

TEST_F(FileCommands, SaveWritesTheLinesAndLoadGivesTheSameRows) {
    Open();
    RecordClicks({{100, 200}, {1919, 1079}});
    const auto recorded = Rows();
    const std::filesystem::path saved = folder / "rec.me";
    fake.fileDialogs.answers.push_back(saved.wstring());
    ASSERT_TRUE(Main().Click(IDC_SAVE));
    EXPECT_TRUE(fake.messageBox.shown.empty());
    ASSERT_EQ(fake.files.files.count(saved), 1u) << "nothing saved under the chosen name";
    const std::string bytes = fake.files.files[saved].content;
    EXPECT_EQ(bytes, "0,3430,12166,3000000\r\n0,65518,65505,6000000\r\n2,0,0,9000000\r\n");

    fake.messageBox.answers.push_back(MessageResult::Ok);
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    Progress().Click(IDC_STOP);
    fake.ui.Pump();
    ASSERT_EQ(dlg->EventCount(), 1);
    LoadThroughDialog(WriteFile("rec.me", bytes));
    EXPECT_EQ(Rows(), recorded);
}

struct Refusal {
    const char* name;
    std::string content;  // of the file to load; empty: no file
    const wchar_t* text;
    int rowsAfter;
};

// Test names show the case, not its bytes.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class LoadFailures : public FileCommands, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LoadFailures, ShowWarningAndKeepTheRowsBefore) {
    const Refusal& c = GetParam();
    Open();
    RecordClicks({{10, 10}, {20, 20}, {30, 30}});  // 4 events beforehand
    const std::wstring path =
        c.content.empty() ? (folder / "missing.me").wstring() : WriteFile("bad.me", c.content);
    LoadThroughDialog(path);
    ASSERT_EQ(fake.messageBox.shown.size(), 1u);
    ExpectMessage(0, c.text, L"警告");
    EXPECT_EQ(dlg->EventCount(), c.rowsAfter);
    EXPECT_EQ(List().RowCount(), c.rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadFailures,
                         ::testing::Values(Refusal{"missing", "", L"ファイルオープンエラー", 4},
                                           Refusal{"third_line_short", "0,1,1,100\r\n1,2,2,200\r\n0,3,3\r\n",
                                                   L"データ読込異常（終端検索）[ 3行目 / 3項目]", 2},
                                           Refusal{"blank_line", "0,1,1,100\r\n\r\n0,3,3,300\r\n",
                                                   L"データ読込異常（終端検索）[ 2行目 / 1項目]", 1},
                                           Refusal{"negative_type", "0,-1,-1,100\r\n-1,2,2,200\r\n",
                                                   L"データ読込異常（値変換）[ 2行目 / 1項目]", 1}),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(FileCommands, SaveAndPlayRefuseATableWithOneEvent) {
    Open();
    RecordClicks({});
    ASSERT_EQ(dlg->EventCount(), 1);
    ASSERT_TRUE(Main().Click(IDC_SAVE));
    ASSERT_TRUE(Main().Click(IDC_PLAY));
    ASSERT_EQ(fake.messageBox.shown.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ExpectMessage(i, L"イベントが記録されていません！", L"エラー");
    }
    EXPECT_TRUE(fake.fileDialogs.saveShown.empty());
}

struct SaveFailure {
    const char* name;
    fakes::FakeFile old;
    std::set<std::string> failing;
    bool stopIcon;        // a file error naming the file, or a warning with a fixed text
    const wchar_t* text;  // of the warning
};

void PrintTo(const SaveFailure& c, std::ostream* os) {
    *os << c.name;
}

class SaveFailureMessages : public FileCommands, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(SaveFailureMessages, ShowTheirMessageAndKeepTheOldFile) {
    const SaveFailure& c = GetParam();
    Open();
    RecordClicks({{10, 10}});
    const std::filesystem::path path = folder / "old.me";
    fakes::FakeFile old = c.old;
    old.content = "0,1,1,100\r\n";
    fake.files.files[path] = old;
    fake.files.failing = c.failing;
    fake.fileDialogs.answers.push_back(path.wstring());
    ASSERT_TRUE(Main().Click(IDC_SAVE));

    ASSERT_EQ(fake.messageBox.shown.size(), 1u);
    if (c.stopIcon) {
        const fakes::ShownMessage& shown = fake.messageBox.shown[0];
        EXPECT_EQ(shown.text, L"ファイル " + path.wstring() + L" への書き込み中にエラーが発生しました。");
        EXPECT_EQ(shown.caption, L"Tappadoo");
        EXPECT_EQ(shown.buttons, MessageButtons::Ok);
        EXPECT_EQ(shown.icon, MessageIcon::Stop);
        EXPECT_EQ(shown.owner, fake.windows.main);
    } else {
        ExpectMessage(0, c.text, L"警告");
    }
    EXPECT_EQ(fake.files.files[path].content, "0,1,1,100\r\n");
    EXPECT_EQ(fake.files.files.size(), 1u) << "a new file was left beside the old one";
    EXPECT_EQ(dlg->EventCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailureMessages,
    ::testing::Values(SaveFailure{"not_openable", {.writable = false}, {}, false, L"ファイルオープンエラー"},
                      SaveFailure{"write", {}, {"write"}, false, L"書き込み処理異常"},
                      SaveFailure{"flush_to_disk", {}, {"flush"}, true, nullptr},
                      SaveFailure{"close", {}, {"close"}, true, nullptr},
                      SaveFailure{"replace", {}, {"replace"}, true, nullptr}),
    [](const ::testing::TestParamInfo<SaveFailure>& param) { return std::string(param.param.name); });

// Only a plain file is read. A folder, a device or a pipe (also behind a link) is refused as a file that
// cannot be opened before a byte of it is read, even when it would give lines: a pipe could hold the program
// until another program writes, a device may never end.
TEST_F(FileCommands, LoadReadsNothingButAPlainFile) {
    const std::string lines = "0,1,1,100\r\n1,2,2,200\r\n2,0,0,300\r\n";
    const struct {
        const char* name;
        fakes::FakeFile file;
    } cases[] = {
        {"a folder", {.regular = false}},
        {"a device or a pipe with lines to give", {.content = lines, .regular = false}},
        {"a link to a device", {.linkTo = folder / "device"}},
        {"a file that does not open for reading", {.content = lines, .readable = false}},
    };
    fake.files.files[folder / "device"] = {.content = lines, .regular = false};
    Open();
    RecordClicks({{10, 10}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.messageBox.shown.clear();
        fake.files.files[folder / "chosen.me"] = c.file;
        LoadThroughDialog((folder / "chosen.me").wstring());
        ASSERT_EQ(fake.messageBox.shown.size(), 1u);
        ExpectMessage(0, L"ファイルオープンエラー", L"警告");
        EXPECT_EQ(dlg->EventCount(), 2);
        EXPECT_EQ(List().RowCount(), 2);
        EXPECT_TRUE(fake.files.PathsOf("read").empty());
    }
    // The same lines in a plain file load.
    fake.messageBox.shown.clear();
    fake.files.files[folder / "chosen.me"] = {.content = lines};
    LoadThroughDialog((folder / "chosen.me").wstring());
    EXPECT_TRUE(fake.messageBox.shown.empty());
    EXPECT_EQ(dlg->EventCount(), 3);
    EXPECT_EQ(List().RowCount(), 3);
}

// A read that fails after the file was opened is a file error naming the file, shown with a stop icon even
// on the quiet load of the automatic start; the lines read before it stay.
TEST_F(FileCommands, AReadFailureIsAFileErrorNamingTheFile) {
    const std::filesystem::path path = folder / "broken.me";
    fake.files.files[path] = {.content = "0,1,1,100\r\n0,2,2,200\r\n2,0,0,300\r\n"};
    fake.files.failing = {"read"};
    fake.files.readBudget = 14;  // the first line and three bytes of the second
    Open();
    for (const bool report : {true, false}) {
        SCOPED_TRACE(report ? "Load" : "automatic start");
        fake.messageBox.shown.clear();
        EXPECT_FALSE(dlg->LoadEventFile(path.wstring(), report));
        ASSERT_EQ(fake.messageBox.shown.size(), 1u);
        const fakes::ShownMessage& shown = fake.messageBox.shown[0];
        EXPECT_EQ(shown.text, L"ファイル " + path.wstring() + L" の読み込み中にエラーが発生しました。");
        EXPECT_EQ(shown.caption, L"Tappadoo");
        EXPECT_EQ(shown.icon, MessageIcon::Stop);
        EXPECT_EQ(dlg->EventCount(), 1);
    }
}

}  // namespace
}  // namespace tappadoo::testing
