// Save and Load through the real file dialogs: the bytes on disk, the rows shown, and the messages for
// faulty, locked and missing files and for a table too short to save or play.
#include <windows.h>

#include <string>
#include <vector>

#include "Dialogs.h"
#include "Files.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "WindowQueries.h"

namespace e2e {
namespace {

// A recording of three clicks and its end marker; positions are the normalised centres of the pixels
// (100, 200), (960, 540) and (1919, 1079) of the 1920 x 1080 screen.
const std::vector<FileEvent> kRecording = {
    {0, 3430, 12166, 3'000'000},
    {1, 32785, 32798, 65'432'109},
    {0, 65518, 65505, 2'345'678'901},  // beyond 2^31 ticks: about 234.6 s
    {2, 0, 0, 2'400'000'000},
};
const std::vector<ListRow> kRecordingRows = {
    {L"  1", L"00:00:00.300", L"LeftClick ", L"  100", L"  200"},
    {L"  2", L"00:00:06.543", L"RightClick", L"  960", L"  540"},
    {L"  3", L"00:03:54.567", L"LeftClick ", L" 1919", L" 1079"},
    {L"  4", L"00:04:00.000", L"End", L" ", L" "},
};

using FileScenario = TappadooE2eTest;

// Waits until the program has saved after its file dialog: the dialog is gone, and its UI thread, which saves
// right after the dialog closes, answers a message. Reading the file only then keeps the driver from holding
// it open while the program replaces it.
bool SaveHasEnded(HWND dialog, HWND main) {
    if (!WaitUntil([&] { return !IsWindow(dialog); }, kStateTimeoutMs)) {
        return false;
    }
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kStateTimeoutMs, &result) != 0;
}

TEST_F(FileScenario, SavesExactlyTheLinesAndLoadsThemBack) {
    const std::string bytes = EventFileBytes(kRecording);
    const std::wstring source = WorkFile(L"recording.me");
    ASSERT_TRUE(WriteFileBytes(source, bytes));
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());

    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(source));
    ASSERT_TRUE(WaitForRowCount(4));
    EXPECT_EQ(Rows(), kRecordingRows);
    EXPECT_TRUE(WaitForIdle());

    // Saved under a name without extension: the dialog adds ".me".
    const std::wstring saved = WorkFile(L"saved.me");
    HWND saveDialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(WorkFile(L"saved"), &saveDialog));
    ASSERT_TRUE(SaveHasEnded(saveDialog, App().Main()));
    EXPECT_EQ(ReadFileBytes(saved).value_or("<no file>"), bytes);
    EXPECT_TRUE(WaitForIdle());

    // Saving over an existing file asks first; Yes replaces it.
    ASSERT_TRUE(WriteFileBytes(saved, "something else\r\n"));
    ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(saved, &saveDialog));
    const HWND prompt = WaitForDialog(kSaveTitle, saveDialog);
    ASSERT_NE(prompt, nullptr) << "no overwrite question";
    ASSERT_TRUE(AnswerDialog(prompt, IDYES));
    ASSERT_TRUE(SaveHasEnded(saveDialog, App().Main()));
    EXPECT_EQ(ReadFileBytes(saved).value_or("<no file>"), bytes);
    EXPECT_TRUE(WaitForIdle());

    // One event cannot be saved or played.
    const std::wstring single = WorkFile(L"single.me");
    ASSERT_TRUE(WriteFileBytes(single, EventFileBytes({{2, 0, 0, 5'000'000}})));
    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(single));
    ASSERT_TRUE(WaitForRowCount(1));
    for (const int command : {kSave, kPlay}) {
        SCOPED_TRACE(command);
        Press(command);
        ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionError, kNoEvents));
        EXPECT_TRUE(WaitForIdle());
    }

    // The saved file loads back as the same rows.
    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(saved));
    ASSERT_TRUE(WaitForRowCount(4));
    EXPECT_EQ(Rows(), kRecordingRows);
}

struct FaultyFile {
    const char* name;
    std::string bytes;
    std::wstring message;
    size_t rowsKept;  // the rows of kRecording loaded before the faulty line
};

TEST_F(FileScenario, FaultyLinesShowTheirMessageAndKeepTheRowsBefore) {
    const std::string good = EventFileBytes({kRecording[0], kRecording[1]});
    const std::vector<FaultyFile> files = {
        {"three fields", good + "0,100,200\r\n2,0,0,5\r\n", L"データ読込異常（終端検索）[ 3行目 / 3項目]", 2},
        {"negative type", EventFileBytes({kRecording[0]}) + "-1,5,100,0\r\n",
         L"データ読込異常（値変換）[ 2行目 / 1項目]", 1},
        {"blank line", good + "\r\n" + EventFileBytes({kRecording[3]}),
         L"データ読込異常（終端検索）[ 3行目 / 1項目]", 2},
    };
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    for (const FaultyFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::wstring path = WorkFile(L"faulty.me");
        ASSERT_TRUE(WriteFileBytes(path, file.bytes));
        ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(path));
        ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionWarning, file.message));
        EXPECT_TRUE(WaitForIdle());
        EXPECT_EQ(Rows(),
                  std::vector<ListRow>(kRecordingRows.begin(), kRecordingRows.begin() + file.rowsKept));
    }
}

TEST_F(FileScenario, LockedAndMissingFilesLeaveTheTableAsItWas) {
    const std::wstring source = WorkFile(L"recording.me");
    ASSERT_TRUE(WriteFileBytes(source, EventFileBytes(kRecording)));
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(source));
    ASSERT_TRUE(WaitForRowCount(4));

    // Held open by another program without sharing: neither Load nor Save can open it.
    const std::wstring locked = WorkFile(L"locked.me");
    ASSERT_TRUE(WriteFileBytes(locked, EventFileBytes(kRecording)));
    const HANDLE lock = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(locked));
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionWarning, kFileOpenError));
    EXPECT_TRUE(WaitForIdle());
    EXPECT_EQ(Rows(), kRecordingRows);

    HWND saveDialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(locked, &saveDialog));
    const HWND prompt = WaitForDialog(kSaveTitle, saveDialog);
    ASSERT_NE(prompt, nullptr) << "no overwrite question";
    ASSERT_TRUE(AnswerDialog(prompt, IDYES));
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionWarning, kFileOpenError));
    EXPECT_TRUE(WaitForIdle());
    CloseHandle(lock);
    EXPECT_EQ(ReadFileBytes(locked), EventFileBytes(kRecording));

    // A file that does not exist is refused by the open dialog itself (with a message of its own, captioned
    // with nothing), which stays open; the program reads nothing and says nothing.
    Press(kLoad);
    const HWND dialog = WaitForDialog(kOpenTitle);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(EnterFileName(dialog, WorkFile(L"missing.me")));
    const HWND refusal = WaitForDialog(L"", dialog);
    ASSERT_NE(refusal, nullptr) << "the open dialog took a missing file";
    ASSERT_TRUE(AnswerDialog(refusal, IDOK));
    EXPECT_TRUE(IsShown(dialog));
    ASSERT_TRUE(AnswerDialog(dialog, IDCANCEL));
    EXPECT_TRUE(WaitForIdle());
    EXPECT_EQ(AnyOtherDialog(App().ProcessId(), App().Main(), App().Progress()), nullptr);
    EXPECT_EQ(Rows(), kRecordingRows);
}

}  // namespace
}  // namespace e2e
