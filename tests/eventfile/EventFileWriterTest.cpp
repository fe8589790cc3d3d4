#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "eventfile/EventFileMessages.h"
#include "eventfile/EventFileReader.h"
#include "eventfile/EventFileWriter.h"
#include "eventfile/FileSystemPath.h"
#include "eventfile/NativeFileSystem.h"
#include "eventfile/TempFolder.h"
#include "fakes/FakeListView.h"

namespace tappadoo {
namespace {

CLICK_EVENT Event(int type, int x, int y, std::int64_t time) {
    return CLICK_EVENT{time, type, x, y};
}

const std::string kOldFile = "1,2,3,4\r\n";

class EventFileWriterTest : public ::testing::Test {
protected:
    EventFileWriterTest() {
        table.AttachList(&list);
        table.AddEvent(Event(EVENT_LEFT_CLICK, 3413, 12136, 12'345'678));
        table.AddEvent(Event(EVENT_RIGHT_CLICK, 32767, 32767, 20'500'000));
        table.AddEvent(Event(EVENT_END, 0, 0, 31'000'000));
    }

    SaveResult Save(const std::wstring& path) { return WriteEventFile(*files, path, table); }
    SaveResult SaveOverOldFile() {
        folder.Write("events.me", kOldFile);
        return Save(folder.WidePath(L"events.me"));
    }

    std::unique_ptr<IFileSystem> files = NewNativeFileSystem();
    TempFolder folder;
    ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    FakeListView list;
    CEventTable table{scale};
};

const std::string kThreeEvents = "0,3413,12136,12345678\r\n1,32767,32767,20500000\r\n2,0,0,31000000\r\n";

TEST_F(EventFileWriterTest, WritesOneCrLfLinePerEvent) {
    const SaveResult result = Save(folder.WidePath(L"events.me"));
    EXPECT_EQ(result.status, SaveStatus::Ok);
    EXPECT_EQ(result.message, L"");
    EXPECT_EQ(folder.Read("events.me"), kThreeEvents);
    EXPECT_EQ(folder.Names(), (std::set<std::filesystem::path>{"events.me"}));
}

TEST(WriteEventLines, WritesTheExtremesOfEveryItem) {
    const ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    CEventTable table(scale);
    table.AddEvent(Event(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1,
                         std::numeric_limits<std::int64_t>::min()));
    table.AddEvent(Event(7, 0, 65535, std::numeric_limits<std::int64_t>::max()));
    std::stringbuf out;
    EXPECT_EQ(WriteEventLines(out, table), SaveStatus::Ok);
    EXPECT_EQ(out.str(),
              "-2147483648,2147483647,-1,-9223372036854775808\r\n7,0,65535,9223372036854775807\r\n");
}

TEST_F(EventFileWriterTest, ARecordingLongerThan214SecondsKeepsItsTimesAndRows) {
    table.Clear();
    const std::vector<CLICK_EVENT> events = {
        Event(0, 3413, 12136, 2'147'483'647), Event(1, 65500, 65474, 2'147'483'648),
        Event(0, 100, 200, 3'000'000'000), Event(2, 0, 0, 864'000'000'123)};
    for (const CLICK_EVENT& e : events) {
        table.AddEvent(e);
    }
    ASSERT_EQ(Save(folder.WidePath(L"長い記録.me")).status, SaveStatus::Ok);
    EXPECT_EQ(folder.Names(), (std::set<std::filesystem::path>{u8"長い記録.me"}));

    FakeListView loadedList;
    CEventTable loaded(scale);
    loaded.AttachList(&loadedList);
    ASSERT_EQ(ReadEventFile(*files, folder.WidePath(L"長い記録.me"), loaded).status, LoadStatus::Ok);
    ASSERT_EQ(loaded.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        CLICK_EVENT e;
        loaded.GetEvent(i, &e);
        EXPECT_EQ(e, events[static_cast<std::size_t>(i)]) << "event " << i;
        EXPECT_EQ(loadedList.Row(i), list.Row(i)) << "row " << i;
    }
}

TEST_F(EventFileWriterTest, ReplacesAnExistingFileOnSuccess) {
    const SaveResult result = SaveOverOldFile();
    EXPECT_EQ(result.status, SaveStatus::Ok);
    EXPECT_EQ(folder.Read("events.me"), kThreeEvents);
    EXPECT_EQ(folder.Names(), (std::set<std::filesystem::path>{"events.me"}));
}

TEST_F(EventFileWriterTest, AFolderInTheWayIsLeftAsItWas) {
    std::filesystem::create_directory(folder.Path("events.me"));
    folder.Write("events.me/inside.txt", "keep");
    const SaveResult result = Save(folder.WidePath(L"events.me"));
    EXPECT_EQ(result.status, SaveStatus::OpenFailed);
    EXPECT_EQ(result.message, L"ファイルオープンエラー");
    EXPECT_EQ(folder.Read("events.me/inside.txt"), "keep");
    EXPECT_EQ(folder.Names(), (std::set<std::filesystem::path>{"events.me"}));
}

// Passes every call on to the system's file functions, and lets a test act just before the replacement.
class BeforeReplacement : public IFileSystem {
public:
    BeforeReplacement(IFileSystem& files, std::function<void()> act)
        : m_files(files), m_act(std::move(act)) {}
    ReadableFile OpenForReading(const std::filesystem::path& path) override {
        return m_files.OpenForReading(path);
    }
    SaveTarget InspectSaveTarget(const std::filesystem::path& path) override {
        return m_files.InspectSaveTarget(path);
    }
    NewFile CreateNewFile(const std::filesystem::path& path, NewFileAccess access) override {
        return m_files.CreateNewFile(path, access);
    }
    std::unique_ptr<IWritableFile> OpenTruncated(const std::filesystem::path& path) override {
        return m_files.OpenTruncated(path);
    }
    ReplaceResult Replace(const std::filesystem::path& replacement,
                          const std::filesystem::path& target) override {
        m_act();
        return m_files.Replace(replacement, target);
    }
    bool FlushFolder(const std::filesystem::path& folder) override { return m_files.FlushFolder(folder); }
    void Remove(const std::filesystem::path& path) override { m_files.Remove(path); }

private:
    IFileSystem& m_files;
    std::function<void()> m_act;
};

TEST_F(EventFileWriterTest, AFailedReplacementLeavesNoTemporaryFile) {
    // The target becomes a folder while the new file is written, so the new file cannot take its place.
    const std::wstring path = folder.WidePath(L"events.me");
    BeforeReplacement folderAppears(*files, [this] {
        std::filesystem::create_directory(folder.Path("events.me"));
        folder.Write("events.me/inside.txt", "keep");
    });
    const SaveResult result = WriteEventFile(folderAppears, path, table);
    EXPECT_EQ(result.status, SaveStatus::CloseFailed);
    EXPECT_EQ(result.message, L"ファイル " + path + L" への書き込み中にエラーが発生しました。");
    EXPECT_EQ(folder.Read("events.me/inside.txt"), "keep");
    EXPECT_EQ(folder.Names(), (std::set<std::filesystem::path>{"events.me"}));
}

TEST_F(EventFileWriterTest, AReadOnlyFileIsNotReplaced) {
    folder.Write("events.me", kOldFile);
    const auto file = folder.Path("events.me");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    if (std::ofstream(file, std::ios::app).is_open()) {
        std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        GTEST_SKIP() << "this user may write read-only files";
    }
    const SaveResult result = Save(folder.WidePath(L"events.me"));
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(result.status, SaveStatus::OpenFailed);
    EXPECT_EQ(result.message, L"ファイルオープンエラー");
    EXPECT_EQ(folder.Read("events.me"), kOldFile);
    EXPECT_EQ(folder.Names(), (std::set<std::filesystem::path>{"events.me"}));
}

TEST_F(EventFileWriterTest, AMissingFolderCannotTakeTheFile) {
    const SaveResult result = Save(folder.WidePath(L"missing/events.me"));
    EXPECT_EQ(result.status, SaveStatus::OpenFailed);
    EXPECT_EQ(result.message, L"ファイルオープンエラー");
    EXPECT_TRUE(folder.Names().empty());
}

struct LongName {
    const char* name;
    std::wstring fileName;
};

void PrintTo(const LongName& c, std::ostream* os) {
    *os << c.name;
}

std::wstring Repeated(const std::wstring& text, std::size_t times) {
    std::wstring repeated;
    for (std::size_t i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

class LongNames : public EventFileWriterTest, public ::testing::WithParamInterface<LongName> {};

// Every name the system takes can be saved, as a new file and over an existing one: the file written beside
// it has a short name of its own.
TEST_P(LongNames, SaveAsNewFilesAndOverOldOnes) {
    const std::wstring path = folder.WidePath(GetParam().fileName);
    const std::filesystem::path name = *ToFileSystemPath(GetParam().fileName);
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "over an old file" : "new file");
        if (exists) {
            folder.Write(name, kOldFile);
            ASSERT_EQ(folder.Read(name), kOldFile);
        }
        const SaveResult result = Save(path);
        EXPECT_EQ(result.status, SaveStatus::Ok);
        EXPECT_EQ(result.message, L"");
        EXPECT_EQ(folder.Read(name), kThreeEvents);
        EXPECT_EQ(folder.Names(), std::set<std::filesystem::path>{name});
    }
}

// Lengths in bytes as the names are stored where names are UTF-8 (three bytes per Japanese character); 255 is
// the limit of the common file systems.
INSTANTIATE_TEST_SUITE_P(Names, LongNames,
                         ::testing::Values(LongName{"ascii_240_bytes", std::wstring(237, L'a') + L".me"},
                                           LongName{"ascii_250_bytes", std::wstring(247, L'b') + L".me"},
                                           LongName{"ascii_255_bytes", std::wstring(252, L'c') + L".me"},
                                           LongName{"japanese_80_characters", Repeated(L"記録", 40) + L".me"},
                                           LongName{"japanese_255_bytes", Repeated(L"長い", 42) + L".me"}),
                         [](const ::testing::TestParamInfo<LongName>& param) {
                             return std::string(param.param.name);
                         });

// Windows reaches files by plain paths of up to 259 characters. A file whose path is just within that, in a
// folder whose path is so long that a longer name there would be beyond it, still saves.
TEST_F(EventFileWriterTest, APathJustWithinWindowsLimitSaves) {
    constexpr std::size_t kPathLength = 259;
    constexpr std::size_t kFolderLength = 240;  // a name of more than 18 characters there is too long
    std::wstring folderPath = folder.WidePath(L"");
    folderPath.pop_back();
    ASSERT_LT(folderPath.size() + 1, kFolderLength) << "the test folder's own path is too long";
    std::filesystem::path relative;
    while (folderPath.size() < kFolderLength) {
        // Parts of at most 60 characters, each after its separator.
        const std::size_t room = kFolderLength - folderPath.size();
        const std::wstring part(room > 61 ? 60 : room - 1, L'd');
        folderPath += static_cast<wchar_t>(std::filesystem::path::preferred_separator) + part;
        relative /= part;
    }
    ASSERT_EQ(folderPath.size(), kFolderLength);
    std::filesystem::create_directories(folder.Path(relative));
    const std::wstring name = std::wstring(kPathLength - kFolderLength - 1 - 3, L'n') + L".me";
    const std::wstring path =
        folderPath + static_cast<wchar_t>(std::filesystem::path::preferred_separator) + name;
    ASSERT_EQ(path.size(), kPathLength);

    const std::filesystem::path file = relative / name;
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "over an old file" : "new file");
        if (exists) {
            folder.Write(file, kOldFile);
            ASSERT_EQ(folder.Read(file), kOldFile);
        }
        EXPECT_EQ(Save(path).status, SaveStatus::Ok);
        EXPECT_EQ(folder.Read(file), kThreeEvents);
        std::set<std::filesystem::path> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path(relative))) {
            names.insert(entry.path().filename());
        }
        EXPECT_EQ(names, std::set<std::filesystem::path>{name});
    }
}

}  // namespace
}  // namespace tappadoo
