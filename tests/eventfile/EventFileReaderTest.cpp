#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <ios>
#include <limits>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "eventfile/EventFileMessages.h"
#include "eventfile/EventFileReader.h"
#include "eventfile/NativeFileSystem.h"
#include "eventfile/PlainEventReader.h"
#include "eventfile/TempFolder.h"
#include "eventfile/Watchdog.h"
#include "fakes/FakeListView.h"

namespace tappadoo {
namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

CLICK_EVENT Event(int type, int x, int y, std::int64_t time) {
    return CLICK_EVENT{time, type, x, y};
}

std::vector<CLICK_EVENT> EventsOf(const CEventTable& table) {
    std::vector<CLICK_EVENT> events(static_cast<std::size_t>(table.Count()));
    for (int i = 0; i < table.Count(); ++i) {
        table.GetEvent(i, &events[static_cast<std::size_t>(i)]);
    }
    return events;
}

// `count` valid lines with distinct positions, so the duplicate filter keeps them all.
std::string ValidLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "0," + std::to_string(i) + ",100," + std::to_string(i * 1000) + "\r\n";
    }
    return text;
}

class EventFileReaderTest : public ::testing::Test {
protected:
    EventFileReaderTest() { table.AttachList(&list); }

    LoadResult Load(const std::string& bytes) {
        folder.Write("events.me", bytes);
        return ReadEventFile(*files, folder.WidePath(L"events.me"), table);
    }

    std::unique_ptr<IFileSystem> files = NewNativeFileSystem();
    TempFolder folder;
    ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    FakeListView list;
    CEventTable table{scale};
};

struct BadFileCase {
    const char* name;
    std::string bytes;
    int line;
    LineFault fault;
    int item;
    int eventsLoaded;
};

TEST_F(EventFileReaderTest, TheFirstBadLineEndsReadingWithItsMessage) {
    const BadFileCase cases[] = {
        {"empty first line", "\r\n0,1,2,3\r\n", 1, LineFault::EndOfField, 1, 0},
        {"no comma", "0123\r\n", 1, LineFault::EndOfField, 1, 0},
        {"negative type without comma", "-1\r\n", 1, LineFault::EndOfField, 1, 0},
        {"negative type", "-1,2,3,4\r\n", 1, LineFault::Value, 1, 0},
        {"negative type among negative positions", "0,-1,-1,1\r\n-3,-1,-1,2\r\n", 2, LineFault::Value, 1, 1},
        {"x without its end", "0,-5\r\n", 1, LineFault::EndOfField, 2, 0},
        {"three fields", "0,1,2\r\n", 1, LineFault::EndOfField, 3, 0},
        {"negative y without its end", "0,1,-2\r\n", 1, LineFault::EndOfField, 3, 0},
        {"blank line in the middle", "0,1,2,10000000\r\n\r\n0,3,4,30000000\r\n", 2, LineFault::EndOfField, 1,
         1},
        {"two line ends at the end", "0,1,2,3\r\n1,1,2,3\r\n\r\n", 3, LineFault::EndOfField, 1, 2},
        {"LF only, blank third line", "0,1,2,3\n1,1,2,3\n\n", 3, LineFault::EndOfField, 1, 2},
        {"a lone CR after the last line end", "0,1,2,3\r\n\r", 2, LineFault::EndOfField, 1, 1},
        {"bad line after a duplicate", "0,1,2,3\r\n0,1,2,3\r\n0,1\r\n", 3, LineFault::EndOfField, 2, 1},
        {"bad 256th line", ValidLines(255) + "x\r\n", 256, LineFault::EndOfField, 1, 255},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = Load(c.bytes);
        EXPECT_EQ(result.status, LoadStatus::BadLine);
        EXPECT_EQ(result.message, FormatLineMessage(c.fault, c.item, c.line));
        EXPECT_EQ(table.Count(), c.eventsLoaded);
        EXPECT_EQ(list.RowCount(), c.eventsLoaded);
    }
}

TEST(EventFileMessages, LineMessagesCarryTheLineNumber) {
    EXPECT_EQ(FormatLineMessage(LineFault::EndOfField, 1, 2), L"データ読込異常（終端検索）[ 2行目 / 1項目]");
    EXPECT_EQ(FormatLineMessage(LineFault::Value, 1, 7), L"データ読込異常（値変換）[ 7行目 / 1項目]");
    EXPECT_EQ(FormatLineMessage(LineFault::EndOfField, 2, 10),
              L"データ読込異常（終端検索）[ 10行目 / 2項目]");
    EXPECT_EQ(FormatLineMessage(LineFault::Value, 2, 1), L"データ読込異常（値変換）[ 1行目 / 2項目]");
    EXPECT_EQ(FormatLineMessage(LineFault::EndOfField, 3, 256),
              L"データ読込異常（終端検索）[ 256行目 / 3項目]");
    EXPECT_EQ(FormatLineMessage(LineFault::Value, 3, 3), L"データ読込異常（値変換）[ 3行目 / 3項目]");
    // A line that passes the length limit in its time, or after it.
    EXPECT_EQ(FormatLineMessage(LineFault::EndOfField, 4, 9), L"データ読込異常（終端検索）[ 9行目 / 4項目]");
    EXPECT_EQ(FormatLineMessage(LineFault::Value, 4, 3), L"");
    EXPECT_EQ(FormatLineMessage(LineFault::EndOfField, 5, 3), L"");
}

struct GoodLineCase {
    const char* name;
    std::string line;
    CLICK_EVENT event;
};

TEST_F(EventFileReaderTest, ItemsAreReadLikeWcstolInBaseTen) {
    const GoodLineCase cases[] = {
        {"plain", "0,3413,12136,12345678", Event(0, 3413, 12136, 12345678)},
        {"white space, signs and trailing text", " \t+12x,\v34 ,\f56abc,\r789zzz", Event(12, 34, 56, 789)},
        {"empty items", ",,,", Event(0, 0, 0, 0)},
        {"sign without digits", "-,- 1,+,-", Event(0, 0, 0, 0)},
        {"minus zero is not negative", "-0,-0,-0,-0", Event(0, 0, 0, 0)},
        {"five items: the fifth is ignored", "0,1,2,3,4", Event(0, 1, 2, 3)},
        {"text after the fourth comma is ignored", "0,1,2,3,-,x,,", Event(0, 1, 2, 3)},
        {"type 5 is kept", "5,100,200,1", Event(5, 100, 200, 1)},
        // Left of and above the primary screen, as the program saves such clicks.
        {"negative x and y", "0,-48453,-31,11099042", Event(0, -48453, -31, 11099042)},
        {"negative x", "1,-5,3,4", Event(1, -5, 3, 4)},
        {"negative y", "0,1,-2,3", Event(0, 1, -2, 3)},
        {"x and y saturate low", "0,-99999999999,-2147483649,3", Event(0, kIntMin, kIntMin, 3)},
        {"negative time", "0,1,2,-5", Event(0, 1, 2, -5)},
        {"time above 2^31 - 1", "0,1,2,3000000000", Event(0, 1, 2, 3000000000)},
        {"32-bit items saturate", "99999999999,2147483648,4294967296,0", Event(kIntMax, kIntMax, kIntMax, 0)},
        {"largest time", "0,0,0,9223372036854775807", Event(0, 0, 0, kInt64Max)},
        {"time saturates high", "0,0,0,99999999999999999999999", Event(0, 0, 0, kInt64Max)},
        {"smallest time", "0,0,0,-9223372036854775808", Event(0, 0, 0, kInt64Min)},
        {"time saturates low", "0,0,0,-9223372036854775809", Event(0, 0, 0, kInt64Min)},
        {"leading zeros", "0000000000000000000000000001,0,0,00000000000000000000000000000002",
         Event(1, 0, 0, 2)},
        {"a NUL stops a number",
         std::string("1\0"
                     "9,2,3,4",
                     9),
         Event(1, 2, 3, 4)},
        {"a CR inside the line stops a number", "1,2,3,4\r5", Event(1, 2, 3, 4)},
        {"bytes above ASCII stop a number", "1\xEF\xBC\x91,2,3,4\xFF", Event(1, 2, 3, 4)},
    };
    for (const GoodLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = Load(c.line + "\r\n");
        EXPECT_EQ(result.status, LoadStatus::Ok);
        EXPECT_EQ(result.message, L"");
        EXPECT_EQ(EventsOf(table), std::vector<CLICK_EVENT>{c.event});
    }
}

TEST_F(EventFileReaderTest, AcceptsLfAndCrLfAndALastLineWithoutEnd) {
    const std::vector<CLICK_EVENT> expected = {Event(0, 1, 2, 3), Event(1, 4, 5, 6), Event(2, 0, 0, 7)};
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF", "0,1,2,3\r\n1,4,5,6\r\n2,0,0,7\r\n"},
        {"LF", "0,1,2,3\n1,4,5,6\n2,0,0,7\n"},
        {"no final line end", "0,1,2,3\r\n1,4,5,6\r\n2,0,0,7"},
        {"final CR without LF", "0,1,2,3\r\n1,4,5,6\r\n2,0,0,7\r"},
        {"mixed", "0,1,2,3\n1,4,5,6\r\n2,0,0,7"},
        {"a CR before CR LF belongs to the line", "0,1,2,3\r\r\n1,4,5,6\r\r\n2,0,0,7\r\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = Load(c.bytes);
        EXPECT_EQ(result.status, LoadStatus::Ok);
        EXPECT_EQ(EventsOf(table), expected);
        EXPECT_EQ(list.RowCount(), 3);
    }
}

TEST_F(EventFileReaderTest, AnEmptyFileLoadsNoEvents) {
    table.AddEvent(Event(0, 1, 1, 1));
    const LoadResult result = Load("");
    EXPECT_EQ(result.status, LoadStatus::Ok);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(list.RowCount(), 0);
}

TEST_F(EventFileReaderTest, ReadsAtMost256Lines) {
    const struct {
        const char* name;
        std::string bytes;
        int events;
    } cases[] = {
        {"300 valid lines", ValidLines(300), 256},
        {"a bad 257th line is not read", ValidLines(256) + "garbage\r\n", 256},
        {"the 256th line without an end", ValidLines(255) + "1,1,1,1", 256},
        // A dropped duplicate still counts as a line: the 257th line would have made 256 events.
        {"duplicates count", "0,7,7,7\r\n0,7,7,7\r\n" + ValidLines(254) + "1,9,9,9\r\n", 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = Load(c.bytes);
        EXPECT_EQ(result.status, LoadStatus::Ok);
        EXPECT_EQ(result.message, L"");
        EXPECT_EQ(table.Count(), c.events);
    }
}

TEST_F(EventFileReaderTest, AMissingFileLeavesTheTableUnchanged) {
    table.AddEvent(Event(0, 1, 1, 1));
    const LoadResult result = ReadEventFile(*files, folder.WidePath(L"missing.me"), table);
    EXPECT_EQ(result.status, LoadStatus::OpenFailed);
    EXPECT_EQ(result.message, L"ファイルオープンエラー");
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(list.RowCount(), 1);
}

TEST_F(EventFileReaderTest, AReadOnlyFileLoads) {
    folder.Write("readonly.me", "0,1,2,3\r\n2,0,0,4\r\n");
    const auto file = folder.Path("readonly.me");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const LoadResult result = ReadEventFile(*files, file.wstring(), table);
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(result.status, LoadStatus::Ok);
    EXPECT_EQ(table.Count(), 2);
}

#ifdef __linux__
TEST_F(EventFileReaderTest, ARunningProgramCanBeOpenedForReading) {
    // Permissions do not stop the superuser from writing; a running program cannot be opened for writing by
    // anyone. Its bytes are no event file, but the open must succeed.
    const LoadResult result =
        ReadEventFile(*files, std::filesystem::read_symlink("/proc/self/exe").wstring(), table);
    EXPECT_NE(result.status, LoadStatus::OpenFailed);
}
#endif

// Only a plain file is read. Opening a pipe blocks until a program writes to it, reading one blocks until
// it does, a device may never end (or reads as an empty file), a folder has no lines: each is refused at once
// with the open error, and the table is kept.
TEST_F(EventFileReaderTest, APipeADeviceOrAFolderIsRefusedAtOnce) {
    struct Case {
        std::string name;
        std::wstring path;
    };
    std::vector<Case> cases = {{"a folder", folder.Root().wstring()}};
#ifdef _WIN32
    // A pipe whose server waits: the open would connect, the first read would wait for the server to write.
    const std::wstring pipe = L"\\\\.\\pipe\\tappadoo-test-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE server = ::CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                             1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    cases.insert(cases.end(), {
                                  {"a pipe whose server writes nothing", pipe},
                                  {"the console", L"CON"},
                                  {"the null device", L"nul"},
                                  {"a serial port", L"COM1"},
                                  {"a device name in a folder", folder.WidePath(L"NUL.me")},
                                  {"the console as a device path", L"\\\\.\\CON"},
                              });
#else
    const std::filesystem::path lonePipe = folder.Path("lone.me");
    const std::filesystem::path heldPipe = folder.Path("held.me");
    ASSERT_EQ(::mkfifo(lonePipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(heldPipe.c_str(), 0600), 0);
    // A writer that keeps its end open and writes nothing: the open would pass, the first read would wait.
    const int writer = ::open(heldPipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::filesystem::create_symlink("/dev/zero", folder.Path("zero.me"));
    cases.insert(cases.end(), {
                                  {"a pipe nobody writes to", lonePipe.wstring()},
                                  {"a pipe a program holds open", heldPipe.wstring()},
                                  {"an endless device", L"/dev/zero"},
                                  {"a device that reads as empty", L"/dev/null"},
                                  {"a link to a device", folder.WidePath(L"zero.me")},
                              });
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table.Clear();
        table.AddEvent(Event(0, 1, 1, 1));
        LoadResult result;
        {
            const Watchdog watchdog("loading " + c.name);
            result = ReadEventFile(*files, c.path, table);
        }
        EXPECT_EQ(result.status, LoadStatus::OpenFailed);
        EXPECT_EQ(result.message, L"ファイルオープンエラー");
        EXPECT_EQ(table.Count(), 1);
        EXPECT_EQ(list.RowCount(), 1);
    }
#ifdef _WIN32
    ::CloseHandle(server);
#else
    ::close(writer);
#endif
}

TEST_F(EventFileReaderTest, JapaneseFileNamesWork) {
    folder.Write(u8"記録 テスト.me", "0,1,2,3\r\n");
    const LoadResult result = ReadEventFile(*files, folder.WidePath(L"記録 テスト.me"), table);
    EXPECT_EQ(result.status, LoadStatus::Ok);
    EXPECT_EQ(table.Count(), 1);
}

// Serves `data`, then fails the way a broken medium does.
class BrokenInput : public std::streambuf {
public:
    explicit BrokenInput(std::string data) : m_data(std::move(data)) {
        setg(m_data.data(), m_data.data(), m_data.data() + m_data.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string m_data;
};

TEST_F(EventFileReaderTest, AReadFailureKeepsTheEventsOfCompleteLines) {
    BrokenInput buffer("0,1,2,3\r\n1,5,5,7\r\n0,9");
    const LoadResult result = ReadEventLines(buffer, table);
    EXPECT_EQ(result.status, LoadStatus::ReadFailed);
    EXPECT_EQ(EventsOf(table), (std::vector<CLICK_EVENT>{Event(0, 1, 2, 3), Event(1, 5, 5, 7)}));
}

// Serves `start`, then `filler` for ever, as a device does or a file in which a line never ends; counts what
// the reader took.
class EndlessInput : public std::streambuf {
public:
    EndlessInput(std::string start, char filler) : m_start(std::move(start)), m_chunk(4096, filler) {
        setg(m_start.data(), m_start.data(), m_start.data() + m_start.size());
    }
    std::size_t Taken() const { return m_served + static_cast<std::size_t>(gptr() - eback()); }

protected:
    int_type underflow() override {
        m_served += static_cast<std::size_t>(egptr() - eback());
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + m_chunk.size());
        return traits_type::to_int_type(m_chunk[0]);
    }

private:
    std::string m_start;
    std::string m_chunk;
    std::size_t m_served = 0;  // of the buffers handed out before the current one
};

// No event line comes near LOAD_LINE_BYTE_LIMIT bytes. Reading stops in the line that passes it, at the
// first byte beyond it, with the end-of-field message of the item it was in: a line with no end (a device,
// a file of zeros) is refused at once instead of read for ever.
TEST(EventFileReaderLongLines, ALineThatDoesNotEndWithinTheLimitIsBadAtTheByteBeyondIt) {
    const struct {
        const char* name;
        std::string start;
        char filler;
        int line;
        int item;
        std::size_t linesBefore;  // bytes of the complete lines in `start`
    } cases[] = {
        {"zeros, as from /dev/zero", "", '\0', 1, 1, 0},
        {"digits of the type", "", '7', 1, 1, 0},
        {"digits of x", "0,", '1', 1, 2, 0},
        {"blanks before y", "0,1,", ' ', 1, 3, 0},
        {"digits of the time", "0,1,2,", '9', 1, 4, 0},
        {"text after the time", "0,1,2,3,", 'x', 1, 4, 0},
        {"a later line", "0,1,2,3\r\n1,2,", '5', 2, 3, 9},
    };
    const ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEventTable table(scale);
        EndlessInput in(c.start, c.filler);
        LoadResult result;
        {
            const Watchdog watchdog(std::string("reading a line of ") + c.name);
            result = ReadEventLines(in, table);
        }
        EXPECT_EQ(result.status, LoadStatus::BadLine);
        EXPECT_EQ(result.message, FormatLineMessage(LineFault::EndOfField, c.item, c.line));
        EXPECT_EQ(in.Taken(), c.linesBefore + LOAD_LINE_BYTE_LIMIT + 1);
        EXPECT_EQ(table.Count(), c.line - 1);
    }
}

TEST_F(EventFileReaderTest, ALineOfExactlyTheLimitLoads) {
    // Blanks before the items and a note after the time, as a hand-edited file may have them.
    const std::string line = "   0,  1,  2,  3,note ";
    const std::string longest = line + std::string(LOAD_LINE_BYTE_LIMIT - line.size(), '.');
    const struct {
        const char* name;
        std::string bytes;
        LoadStatus status;
        int events;
    } cases[] = {
        {"the longest line", longest + "\r\n", LoadStatus::Ok, 1},
        {"the longest last line without its end", longest, LoadStatus::Ok, 1},
        // The CR of a CR LF is no part of the line; a CR before it is.
        {"a CR more", longest + "\r\r\n", LoadStatus::BadLine, 0},
        {"a byte more", longest + ".\r\n", LoadStatus::BadLine, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = Load(c.bytes);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(table.Count(), c.events);
        if (c.status == LoadStatus::BadLine) {
            EXPECT_EQ(result.message, FormatLineMessage(LineFault::EndOfField, 4, 1));
        }
    }
}

// Random bytes, biased toward what matters to the reader: digits, commas, signs, white space, line ends.
std::string RandomData(std::mt19937& random) {
    static const std::string kPieces[] = {",",
                                          ",",
                                          ",",
                                          "\r\n",
                                          "\n",
                                          "\r",
                                          "-",
                                          "+",
                                          " ",
                                          "\t",
                                          std::string(1, '\0'),
                                          "0",
                                          "7",
                                          "123",
                                          "2147483648",
                                          "99999999999999999999",
                                          "\xFF",
                                          "\x80"};
    std::uniform_int_distribution<int> lengthOf(0, 4);
    const int lengthClass = lengthOf(random);
    // The last class: a few lines of thousands of bytes, around the length limit.
    const bool longLines = lengthClass == 4;
    const std::size_t pieces = longLines          ? 6000
                               : lengthClass == 3 ? 20000
                                                  : std::size_t{1} << (lengthClass * 5);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) + 3);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> lineEndKept(0, 1499);
    std::string data;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t p = pick(random);
        const std::string piece =
            p < std::size(kPieces) ? kPieces[p] : std::string(1, static_cast<char>(anyByte(random)));
        if (longLines && piece.find_first_of("\r\n") != std::string::npos && lineEndKept(random) != 0) {
            continue;
        }
        data += piece;
    }
    return data;
}

TEST(EventFileReaderRandomData, EndsWithTheSameResultAsThePlainRules) {
    std::mt19937 random(20240611);
    const ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    for (int round = 0; round < 400; ++round) {
        const std::string data = RandomData(random);
        CEventTable streamed(scale);
        std::stringbuf in(data);
        const LoadResult result = ReadEventLines(in, streamed);
        CEventTable expected(scale);
        const LoadResult expectedResult = PlainReadEventLines(data, expected);
        ASSERT_EQ(result.status, expectedResult.status) << "round " << round;
        ASSERT_EQ(result.message, expectedResult.message) << "round " << round;
        ASSERT_EQ(EventsOf(streamed), EventsOf(expected)) << "round " << round;
    }
}

}  // namespace
}  // namespace tappadoo
