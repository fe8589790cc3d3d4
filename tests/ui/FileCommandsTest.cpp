// Load and Save through the file dialogs, with their options and every message the user can see.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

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
    const std::wstring path = (folder / "rec.me").wstring();
    fake.fileDialogs.answers.push_back(path);
    ASSERT_TRUE(Main().Click(IDC_SAVE));
    EXPECT_TRUE(fake.messageBox.shown.empty());
    EXPECT_EQ(ReadFile(path), "0,3430,12166,3000000\r\n0,65518,65505,6000000\r\n2,0,0,9000000\r\n");

    fake.messageBox.answers.push_back(MessageResult::Ok);
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    Progress().Click(IDC_STOP);
    fake.ui.Pump();
    ASSERT_EQ(dlg->EventCount(), 1);
    LoadThroughDialog(path);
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
                                           Refusal{"negative_x", "0,-1,1,100\r\n",
                                                   L"データ読込異常（値変換）[ 1行目 / 2項目]", 0}),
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

TEST_F(FileCommands, SaveFailureKeepsTheOldFileAndWarns) {
    Open();
    RecordClicks({{10, 10}});
    // The chosen name is taken by a folder, which cannot be written.
    const std::filesystem::path taken = folder / "taken.me";
    std::filesystem::create_directory(taken);
    fake.fileDialogs.answers.push_back(taken.wstring());
    ASSERT_TRUE(Main().Click(IDC_SAVE));
    ASSERT_EQ(fake.messageBox.shown.size(), 1u);
    ExpectMessage(0, L"ファイルオープンエラー", L"警告");
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace tappadoo::testing
