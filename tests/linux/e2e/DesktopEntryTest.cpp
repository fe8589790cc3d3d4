// A recording opened from a file manager: the menu entry's Exec line, expanded as a desktop expands it (%f
// becomes the file's path as one argument), starts the program with the file loaded and not played, whatever
// blanks or Windows-style keys the path holds.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Files.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"

namespace e2e {
namespace {

// Two clicks and the end marker; were they played, the first would come 0.3 s after the start.
const std::vector<FileEvent> kRecording = {
    {0, 3430, 12166, 3'000'000},
    {1, 32785, 32798, 65'432'109},
    {2, 0, 0, 70'000'000},
};
const std::vector<Row> kRecordingRows = {
    {"  1", "00:00:00.300", "LeftClick ", "  100", "  200"},
    {"  2", "00:00:06.543", "RightClick", "  960", "  540"},
    {"  3", "00:00:07.000", "End", " ", " "},
};

// The arguments after the program name in the entry's Exec line, with %f expanded to `path`. The line holds
// no quotes, so its words are its arguments; any other field code fails the test.
std::vector<std::string> ExecArguments(const std::string& path) {
    const std::optional<std::string> entry = ReadFileBytes(TAPPADOO_DESKTOP_ENTRY);
    EXPECT_TRUE(entry.has_value()) << TAPPADOO_DESKTOP_ENTRY;
    std::istringstream lines(entry.value_or(""));
    std::string line;
    while (std::getline(lines, line) && line.rfind("Exec=", 0) != 0) {
    }
    EXPECT_EQ(line.rfind("Exec=", 0), 0u) << "no Exec line";
    EXPECT_EQ(line.find('"'), std::string::npos) << line;
    std::istringstream words(line.substr(5));
    std::string word;
    std::vector<std::string> arguments;
    bool fileGiven = false;
    for (words >> word; words >> word;) {
        if (word == "%f") {
            arguments.push_back(path);
            fileGiven = true;
        } else {
            EXPECT_EQ(word.find('%'), std::string::npos) << "field code " << word;
            arguments.push_back(word);
        }
    }
    EXPECT_TRUE(fileGiven) << "the Exec line takes no file: " << line;
    return arguments;
}

using DesktopEntryScenario = TappadooE2eTest;

TEST_F(DesktopEntryScenario, OpensTheFileLoadedAndNotPlayed) {
    // Folders and names a user gives: blanks, Japanese, a path that a Windows-style command line would read
    // as /Interval 2 and play, and names in Latin-1 bytes, which are not UTF-8 (copied from an old disk).
    for (const std::string& name : {std::string("my recordings/two clicks.me"), std::string("記録 1.me"),
                                    std::string("week /Interval 2/rec.me"), std::string("caf\xE9.me"),
                                    std::string("d\xE9j\xE0 vu/r\xE9sum\xE9.me")}) {
        SCOPED_TRACE(name);
        const std::string path = WorkFile(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(WriteFileBytes(path, EventFileBytes(kRecording)));
        ASSERT_NO_FATAL_FAILURE(StartTappadoo(ExecArguments(path)));
        ASSERT_TRUE(WaitForRowCount(static_cast<int>(kRecording.size())));
        EXPECT_EQ(Rows(), kRecordingRows);
        EXPECT_TRUE(WaitForIdle());
        // Not played: no click, no progress window, no message, for well past the first click's moment.
        EXPECT_TRUE(UiNeverShows([this](const UiSnapshot& ui) { return !IsIdle(ui); }, 1500));
        EXPECT_EQ(Observer().PressCount(), 0u);
        TearDown();
    }
}

}  // namespace
}  // namespace e2e
