#include "eventfile/PlainEventReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "eventfile/EventFileMessages.h"

namespace tappadoo {

namespace {

std::int64_t PlainNumber(const std::string& field) {
    return std::strtoll(field.c_str(), nullptr, 10);
}

int PlainInt(const std::string& field) {
    const std::int64_t value = PlainNumber(field);
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The lines of `data`: split at LF, one CR before it dropped; a last line without LF counts.
std::vector<std::string> SplitLines(const std::string& data) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < data.size();) {
        const std::size_t lf = data.find('\n', start);
        std::string line = data.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        if (lf == std::string::npos) {
            break;
        }
        start = lf + 1;
    }
    return lines;
}

}  // namespace

LoadResult PlainReadEventLines(const std::string& data, CEventTable& table) {
    const std::vector<std::string> lines = SplitLines(data);
    const auto bad = [](LineFault fault, int item, int n) {
        return LoadResult{LoadStatus::BadLine, FormatLineMessage(fault, item, n)};
    };
    for (std::size_t i = 0; i < lines.size() && i < LOAD_LINE_LIMIT; ++i) {
        // Only the bytes up to the length limit are judged; a longer line is bad at the item the limit
        // falls in, unless a bad item comes before it.
        const bool tooLong = lines[i].size() > LOAD_LINE_BYTE_LIMIT;
        const std::string line = lines[i].substr(0, LOAD_LINE_BYTE_LIMIT);
        const int n = static_cast<int>(i) + 1;
        // Type, x and y each end at a comma, and the type must not be negative; the time ends at a comma or
        // the line's end.
        int items[3] = {};
        std::size_t start = 0;
        for (int item = 1; item <= 3; ++item) {
            const std::size_t comma = line.find(',', start);
            if (comma == std::string::npos) {
                return bad(LineFault::EndOfField, item, n);
            }
            items[item - 1] = PlainInt(line.substr(start, comma - start));
            if (item == 1 && items[0] < 0) {
                return bad(LineFault::Value, item, n);
            }
            start = comma + 1;
        }
        if (tooLong) {
            return bad(LineFault::EndOfField, 4, n);
        }
        const std::size_t end = line.find(',', start);
        CLICK_EVENT e;
        e.type = items[0];
        e.x = items[1];
        e.y = items[2];
        e.time = PlainNumber(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        table.AddEvent(e);
    }
    return LoadResult{};
}

}  // namespace tappadoo
