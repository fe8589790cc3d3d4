// libFuzzer target for the event file reader. Any bytes may arrive in a file the user loads; beyond
// surviving them, the reader must agree with the plain reading rules, keep the table within its slots with
// every row showing its event, and whatever it accepts must come back unchanged through the writer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "eventfile/EventFileReader.h"
#include "eventfile/EventFileWriter.h"
#include "eventfile/PlainEventReader.h"
#include "events/EventTexts.h"
#include "fakes/FakeListView.h"

namespace tappadoo {
namespace {

// NDEBUG builds drop assert(); these checks must hold in every build the fuzzer runs in.
void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "event file reader fuzzer: %s\n", what);
        std::abort();
    }
}

// A table with the list that shows its rows, as in the main window.
struct ShownTable {
    explicit ShownTable(const ScreenScale& scale) : table(scale) { table.AttachList(&list); }

    FakeListView list;
    CEventTable table;
};

std::vector<CLICK_EVENT> EventsOf(const CEventTable& table) {
    std::vector<CLICK_EVENT> events(static_cast<std::size_t>(table.Count()));
    for (int i = 0; i < table.Count(); ++i) {
        table.GetEvent(i, &events[static_cast<std::size_t>(i)]);
    }
    return events;
}

std::vector<std::wstring> RowTextsOf(const CEventTable& table) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < table.Count(); ++i) {
        texts.push_back(table.GetRowText(i));
    }
    return texts;
}

std::wstring RightAligned(int number, std::size_t width) {
    std::wstring text = std::to_wstring(number);
    return text.size() < width ? std::wstring(width - text.size(), L' ') + text : text;
}

// Returns the row texts it checked.
std::vector<std::wstring> RequireRowsShowTheEvents(const ShownTable& shown, const ScreenScale& scale) {
    const CEventTable& table = shown.table;
    Require(table.Count() >= 0 && table.Count() <= EVENT_CAPACITY, "the table holds more events than slots");
    Require(table.Count() <= LOAD_LINE_LIMIT, "more events than lines the reader may read");
    Require(shown.list.RowCount() == table.Count(), "the list has another number of rows than events");
    Require(!table.GetEvent(table.Count()), "an event beyond the count");
    std::vector<std::wstring> texts;
    for (int i = 0; i < table.Count(); ++i) {
        CLICK_EVENT e;
        Require(table.GetEvent(i, &e), "an event within the count is missing");
        const bool isEnd = e.type == EVENT_END;
        const std::vector<std::wstring> expected = {
            RightAligned(i + 1, 3),
            FormatElapsed(e.time),
            FormatEventType(e.type),
            isEnd ? L" " : FormatScreenX(e.x, scale),
            isEnd ? L" " : FormatScreenY(e.y, scale),
        };
        Require(shown.list.Row(i) == expected, "a row does not show its event");
        texts.push_back(table.GetRowText(i));
        Require(texts.back() == expected[0] + L"   " + expected[1] + L"   " + expected[2] + L"   " +
                                    expected[3] + L"   " + expected[4],
                "a row text is not the row's cells");
    }
    return texts;
}

std::string Written(const CEventTable& table) {
    std::stringbuf out;
    Require(WriteEventLines(out, table) == SaveStatus::Ok, "writing to memory failed");
    return out.str();
}

}  // namespace
}  // namespace tappadoo

// Every input makes thousands of short strings (the cells of up to 256 rows, three times over). With
// AddressSanitizer's default 256 MB quarantine each run then touches fresh pages, which made runs ten times
// slower; a smaller quarantine still catches a use after free within the run.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16:max_malloc_fill_size=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tappadoo;
    const ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    ShownTable loaded(scale);
    std::stringbuf in(bytes);
    const LoadResult result = ReadEventLines(in, loaded.table);
    Require(result.status == LoadStatus::Ok || result.status == LoadStatus::BadLine,
            "reading memory neither succeeded nor found a bad line");
    Require(result.message.empty() == (result.status == LoadStatus::Ok),
            "the message does not fit the status");
    const std::vector<std::wstring> rowTexts = RequireRowsShowTheEvents(loaded, scale);

    CEventTable plain(scale);
    const LoadResult plainResult = PlainReadEventLines(bytes, plain);
    Require(result.status == plainResult.status, "the status differs from the plain rules'");
    Require(result.message == plainResult.message, "the message differs from the plain rules'");
    Require(EventsOf(loaded.table) == EventsOf(plain), "the events differ from the plain rules'");

    // What was accepted (all of it, or the lines before the bad one) is saved and loaded again.
    const std::string saved = Written(loaded.table);
    ShownTable reloaded(scale);
    std::stringbuf savedIn(saved);
    const LoadResult again = ReadEventLines(savedIn, reloaded.table);
    Require(again.status == LoadStatus::Ok && again.message.empty(), "a saved table does not load");
    Require(EventsOf(reloaded.table) == EventsOf(loaded.table), "saving and loading changed the events");
    // The loaded rows were checked against their events: equal texts show the reloaded ones are right too.
    Require(reloaded.list.RowCount() == reloaded.table.Count(), "the reloaded list has another row count");
    Require(RowTextsOf(reloaded.table) == rowTexts, "saving and loading changed the rows");
    Require(Written(reloaded.table) == saved, "saving the loaded file again gives other bytes");
    return 0;
}
