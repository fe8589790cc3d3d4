// Save and Load through the real file dialogs: the bytes on disk, the rows shown, the dialogs' own checks
// (a missing file, a file to replace), and the messages for faulty lines, a file that cannot be created and
// a table too short to save or play.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Files.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "Xdo.h"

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
const std::vector<Row> kRecordingRows = {
    {"  1", "00:00:00.300", "LeftClick ", "  100", "  200"},
    {"  2", "00:00:06.543", "RightClick", "  960", "  540"},
    {"  3", "00:03:54.567", "LeftClick ", " 1919", " 1079"},
    {"  4", "00:04:00.000", "End", " ", " "},
};

class FileScenario : public TappadooE2eTest {
protected:
    // The dialog's own question or refusal (a Qt message box of the file dialog), answered with `answer`.
    void AnswerDialogQuestion(const std::string& title, const std::string& answer) {
        const std::optional<Window> box = WaitForWindow("QMessageBox");
        ASSERT_TRUE(box.has_value()) << "the file dialog asked nothing; " << Describe();
        Log("file dialog says: \"" + box->messageBox->text + "\"");
        EXPECT_EQ(box->title, title);
        const DialogButton* target = nullptr;
        for (const DialogButton& button : box->messageBox->buttons) {
            if (button.text == answer || button.text == "&" + answer) {
                target = &button;
            }
        }
        ASSERT_NE(target, nullptr) << "no button " << answer;
        ASSERT_TRUE(XdoClick(target->rect.CentreX(), target->rect.CentreY()));
        ASSERT_TRUE(WaitForNoWindow("QMessageBox"));
    }

    bool WaitForFileDialogClosed() { return WaitForNoWindow("QFileDialog"); }
};

TEST_F(FileScenario, SavesExactlyTheLinesAndLoadsThemBack) {
    const std::string bytes = EventFileBytes(kRecording);
    const std::string source = WorkFile("recording.me");
    ASSERT_TRUE(WriteFileBytes(source, bytes));
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());

    // The open dialog as the user meets it.
    ASSERT_NO_FATAL_FAILURE(Press(kLoad));
    const std::optional<Window> open = WaitForWindow("QFileDialog");
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->title, kOpenTitle);
    EXPECT_TRUE(open->modal);
    EXPECT_EQ(open->fileDialog->acceptMode, "open");
    ASSERT_EQ(open->fileDialog->nameFilters.size(), 1u);
    EXPECT_NE(open->fileDialog->nameFilters[0].find("Mouse Event Files"), std::string::npos);
    EXPECT_NE(open->fileDialog->nameFilters[0].find("*.me"), std::string::npos);
    EXPECT_EQ(open->fileDialog->defaultSuffix, "me");
    ASSERT_NO_FATAL_FAILURE(EnterFileName(kOpenTitle, source));
    ASSERT_TRUE(WaitForFileDialogClosed());
    ASSERT_TRUE(WaitForRowCount(4));
    EXPECT_EQ(Rows(), kRecordingRows);
    EXPECT_TRUE(WaitForIdle());

    // Saved under a name without extension: the dialog adds ".me".
    const std::string saved = WorkFile("saved.me");
    ASSERT_NO_FATAL_FAILURE(Press(kSave));
    const std::optional<Window> save = WaitForWindow("QFileDialog");
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->fileDialog->acceptMode, "save");
    EXPECT_TRUE(save->fileDialog->confirmOverwrite);
    EXPECT_EQ(save->fileDialog->defaultSuffix, "me");
    ASSERT_NO_FATAL_FAILURE(EnterFileName(kSaveTitle, WorkFile("saved")));
    ASSERT_TRUE(WaitForFileDialogClosed());
    EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(saved) == bytes; }, kStateTimeoutMs))
        << "saved: " << ReadFileBytes(saved).value_or("<no file>");
    EXPECT_TRUE(WaitForIdle());

    // Saving over an existing file asks first; No keeps the file and the dialog, Yes replaces it.
    ASSERT_TRUE(WriteFileBytes(saved, "something else\r\n"));
    ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(saved));
    ASSERT_NO_FATAL_FAILURE(AnswerDialogQuestion(kSaveTitle, "No"));
    EXPECT_EQ(ReadFileBytes(saved), "something else\r\n");
    ASSERT_NO_FATAL_FAILURE(EnterFileName(kSaveTitle, saved));
    ASSERT_NO_FATAL_FAILURE(AnswerDialogQuestion(kSaveTitle, "Yes"));
    ASSERT_TRUE(WaitForFileDialogClosed());
    EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(saved) == bytes; }, kStateTimeoutMs))
        << "saved: " << ReadFileBytes(saved).value_or("<no file>");
    EXPECT_TRUE(WaitForIdle());

    // One event cannot be saved or played.
    const std::string single = WorkFile("single.me");
    ASSERT_TRUE(WriteFileBytes(single, EventFileBytes({{2, 0, 0, 5'000'000}})));
    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(single));
    ASSERT_TRUE(WaitForRowCount(1));
    for (const std::string& command : {kSave, kPlay}) {
        SCOPED_TRACE(command);
        ASSERT_NO_FATAL_FAILURE(Press(command));
        ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionError, kNoEvents));
        EXPECT_TRUE(WaitForIdle());
    }

    // The saved file loads back as the same rows.
    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(saved));
    ASSERT_TRUE(WaitForRowCount(4));
    EXPECT_EQ(Rows(), kRecordingRows);
}

struct FaultyFile {
    std::string name;
    std::string bytes;
    std::string message;
    size_t rowsKept;  // the rows of kRecording loaded before the faulty line
};

TEST_F(FileScenario, FaultyLinesShowTheirMessageAndKeepTheRowsBefore) {
    const std::string good = EventFileBytes({kRecording[0], kRecording[1]});
    const std::vector<FaultyFile> files = {
        {"three fields", good + "0,100,200\r\n2,0,0,5\r\n", "データ読込異常（終端検索）[ 3行目 / 3項目]", 2},
        {"negative type", EventFileBytes({kRecording[0]}) + "-1,5,100,0\r\n",
         "データ読込異常（値変換）[ 2行目 / 1項目]", 1},
        {"blank line", good + "\r\n" + EventFileBytes({kRecording[3]}),
         "データ読込異常（終端検索）[ 3行目 / 1項目]", 2},
    };
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    for (const FaultyFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = WorkFile("faulty.me");
        ASSERT_TRUE(WriteFileBytes(path, file.bytes));
        ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(path));
        ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionWarning, file.message));
        EXPECT_TRUE(WaitForIdle());
        EXPECT_EQ(Rows(), std::vector<Row>(kRecordingRows.begin(), kRecordingRows.begin() + file.rowsKept));
    }
}

TEST_F(FileScenario, AMissingFileAndOneThatCannotBeCreatedLeaveTheTableAsItWas) {
    const std::string source = WorkFile("recording.me");
    ASSERT_TRUE(WriteFileBytes(source, EventFileBytes(kRecording)));
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(source));
    ASSERT_TRUE(WaitForRowCount(4));

    // A file that does not exist is refused by the open dialog itself, which stays open; the program reads
    // nothing and says nothing.
    ASSERT_NO_FATAL_FAILURE(Press(kLoad));
    ASSERT_NO_FATAL_FAILURE(EnterFileName(kOpenTitle, WorkFile("missing.me")));
    ASSERT_NO_FATAL_FAILURE(AnswerDialogQuestion(kOpenTitle, "OK"));
    std::optional<Window> dialog = WaitForWindow("QFileDialog");
    ASSERT_TRUE(dialog.has_value()) << "the open dialog closed on a missing file";
    ASSERT_TRUE(XdoKeys({"Escape"}));
    ASSERT_TRUE(WaitForFileDialogClosed());
    EXPECT_TRUE(WaitForIdle());
    EXPECT_EQ(Rows(), kRecordingRows);

    // A name in a "folder" that is a file: the dialog lets it through, nobody (not even root) can create it,
    // and the program says it cannot open the file.
    const std::string unwritable = source + "/saved.me";
    ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(unwritable));
    ASSERT_TRUE(WaitForFileDialogClosed());
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionWarning, "ファイルオープンエラー"));
    EXPECT_TRUE(WaitForIdle());
    EXPECT_EQ(ReadFileBytes(source), EventFileBytes(kRecording));
    EXPECT_EQ(Rows(), kRecordingRows);
}

// What a user may pick or pass that is no plain file: a pipe no program writes to (opening it would wait
// for a writer), one a program holds open and writes nothing to (reading it would wait), and a device that
// never ends. Each is refused at once as a file that cannot be opened, from the Load dialog and from the
// command line as a file manager passes it, and quietly by the automatic start; the program stays usable.
TEST_F(FileScenario, APipeOrADeviceIsRefusedAtOnce) {
    const std::string lonePipe = WorkFile("lone.me");
    const std::string heldPipe = WorkFile("held.me");
    ASSERT_EQ(::mkfifo(lonePipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(heldPipe.c_str(), 0600), 0);
    const int writer = ::open(heldPipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // The open dialog adds ".me" to a name without it: the device is picked there through a link.
    const std::string zeroLink = WorkFile("zero.me");
    ASSERT_EQ(::symlink("/dev/zero", zeroLink.c_str()), 0);
    const struct {
        std::string path;
        std::string picked;  // in the open dialog
    } cases[] = {{lonePipe, lonePipe}, {heldPipe, heldPipe}, {"/dev/zero", zeroLink}};
    for (const auto& [path, picked] : cases) {
        SCOPED_TRACE(path);
        // The message comes before the main window appears. A hang shows as a message box that never comes
        // (the wait for it is the watchdog).
        ASSERT_NO_FATAL_FAILURE(LaunchTappadoo({"--open", path}));
        ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionWarning, "ファイルオープンエラー"));
        ASSERT_TRUE(WaitForSettled([](const UiSnapshot& ui) { return ui.WindowWith(kRecord); }, false))
            << Describe();
        EXPECT_TRUE(WaitForIdle());
        EXPECT_TRUE(Rows().empty());

        const std::string recording = WorkFile("recording.me");
        ASSERT_TRUE(WriteFileBytes(recording, EventFileBytes(kRecording)));
        ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(recording));
        ASSERT_TRUE(WaitForRowCount(4));
        ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(picked));
        ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionWarning, "ファイルオープンエラー"));
        EXPECT_TRUE(WaitForIdle());
        EXPECT_EQ(Rows(), kRecordingRows);
        TearDown();

        ASSERT_NO_FATAL_FAILURE(StartTappadoo({"/File", path, "/Interval", "1"}));
        EXPECT_TRUE(WaitForIdle());
        EXPECT_TRUE(UiNeverShows(
            [](const UiSnapshot& ui) { return !ui.VisibleOfClass("QMessageBox").empty(); }, 500));
        EXPECT_TRUE(Rows().empty());
        TearDown();
    }
    ::close(writer);
}

}  // namespace
}  // namespace e2e
