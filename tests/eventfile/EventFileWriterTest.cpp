#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ios>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "eventfile/EventFileMessages.h"
#include "eventfile/EventFileReader.h"
#include "eventfile/EventFileWriter.h"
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

    // Saves over an existing file through a buffer made by `wrap`.
    SaveResult SaveOverOldFile(const FileBufferWrapper& wrap) {
        folder.Write("events.me", kOldFile);
        return WriteEventFile(folder.WidePath(L"events.me"), table, wrap);
    }

    TempFolder folder;
    ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    FakeListView list;
    CEventTable table{scale};
};

const std::string kThreeEvents = "0,3413,12136,12345678\r\n1,32767,32767,20500000\r\n2,0,0,31000000\r\n";

TEST_F(EventFileWriterTest, WritesOneCrLfLinePerEvent) {
    const SaveResult result = WriteEventFile(folder.WidePath(L"events.me"), table);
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
    ASSERT_EQ(WriteEventFile(folder.WidePath(L"長い記録.me"), table).status, SaveStatus::Ok);
    EXPECT_EQ(folder.Names(), (std::set<std::filesystem::path>{u8"長い記録.me"}));

    FakeListView loadedList;
    CEventTable loaded(scale);
    loaded.AttachList(&loadedList);
    ASSERT_EQ(ReadEventFile(folder.WidePath(L"長い記録.me"), loaded).status, LoadStatus::Ok);
    ASSERT_EQ(loaded.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        CLICK_EVENT e;
        loaded.GetEvent(i, &e);
        EXPECT_EQ(e, events[static_cast<std::size_t>(i)]) << "event " << i;
        EXPECT_EQ(loadedList.Row(i), list.Row(i)) << "row " << i;
    }
}

TEST_F(EventFileWriterTest, ReplacesAnExistingFileOnSuccess) {
    const SaveResult result = SaveOverOldFile(nullptr);
    EXPECT_EQ(result.status, SaveStatus::Ok);
    EXPECT_EQ(folder.Read("events.me"), kThreeEvents);
    EXPECT_EQ(folder.Names(), (std::set<std::filesystem::path>{"events.me"}));
}

// Passes bytes on to the file until its budget is spent, then refuses them; can also fail its flush or throw.
class FailingBuffer : public std::streambuf {
public:
    enum class Failure { Write, Flush, Throw };
    FailingBuffer(std::streambuf& file, std::streamsize budget, Failure failure)
        : m_file(file), m_budget(budget), m_failure(failure) {}

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        const std::streamsize taken = std::min(count, m_budget);
        m_budget -= taken;
        m_file.sputn(bytes, taken);
        if (taken < count && m_failure == Failure::Throw) {
            throw std::ios_base::failure("disk gone");
        }
        return taken < count && m_failure != Failure::Flush ? taken : count;
    }
    int_type overflow(int_type c) override {
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    int sync() override { return m_failure == Failure::Flush ? -1 : m_file.pubsync(); }

private:
    std::streambuf& m_file;
    std::streamsize m_budget;
    Failure m_failure;
};

FileBufferWrapper FailAfter(std::streamsize budget, FailingBuffer::Failure failure) {
    return [=](std::streambuf& file) { return std::make_unique<FailingBuffer>(file, budget, failure); };
}

TEST_F(EventFileWriterTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const std::wstring path = folder.WidePath(L"events.me");
    const struct {
        const char* name;
        FileBufferWrapper wrap;
        SaveStatus status;
        std::wstring message;
    } cases[] = {
        {"the first write fails", FailAfter(0, FailingBuffer::Failure::Write), SaveStatus::WriteFailed,
         L"書き込み処理異常"},
        {"a write in the middle fails", FailAfter(30, FailingBuffer::Failure::Write), SaveStatus::WriteFailed,
         L"書き込み処理異常"},
        {"the buffer throws", FailAfter(30, FailingBuffer::Failure::Throw), SaveStatus::WriteFailed,
         L"書き込み処理異常"},
        {"the final flush fails", FailAfter(1000, FailingBuffer::Failure::Flush), SaveStatus::CloseFailed,
         L"ファイル " + path + L" への書き込み中にエラーが発生しました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveResult result = SaveOverOldFile(c.wrap);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(folder.Read("events.me"), kOldFile);
        EXPECT_EQ(folder.Names(), (std::set<std::filesystem::path>{"events.me"}));
    }
    EXPECT_EQ(table.Count(), 3);
}

TEST_F(EventFileWriterTest, AFolderInTheWayIsLeftAsItWas) {
    std::filesystem::create_directory(folder.Path("events.me"));
    folder.Write("events.me/inside.txt", "keep");
    const SaveResult result = WriteEventFile(folder.WidePath(L"events.me"), table);
    EXPECT_EQ(result.status, SaveStatus::OpenFailed);
    EXPECT_EQ(result.message, L"ファイルオープンエラー");
    EXPECT_EQ(folder.Read("events.me/inside.txt"), "keep");
    EXPECT_EQ(folder.Names(), (std::set<std::filesystem::path>{"events.me"}));
}

TEST_F(EventFileWriterTest, AFailedReplacementLeavesNoTemporaryFile) {
    // The target becomes a folder while the new file is written, so the new file cannot take its place.
    const std::wstring path = folder.WidePath(L"events.me");
    const FileBufferWrapper folderAppears = [this](std::streambuf&) {
        std::filesystem::create_directory(folder.Path("events.me"));
        folder.Write("events.me/inside.txt", "keep");
        return std::unique_ptr<std::streambuf>();
    };
    const SaveResult result = WriteEventFile(path, table, folderAppears);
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
    const SaveResult result = WriteEventFile(folder.WidePath(L"events.me"), table);
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(result.status, SaveStatus::OpenFailed);
    EXPECT_EQ(result.message, L"ファイルオープンエラー");
    EXPECT_EQ(folder.Read("events.me"), kOldFile);
    EXPECT_EQ(folder.Names(), (std::set<std::filesystem::path>{"events.me"}));
}

TEST_F(EventFileWriterTest, AMissingFolderCannotTakeTheFile) {
    const SaveResult result = WriteEventFile(folder.WidePath(L"missing/events.me"), table);
    EXPECT_EQ(result.status, SaveStatus::OpenFailed);
    EXPECT_EQ(result.message, L"ファイルオープンエラー");
    EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace tappadoo
