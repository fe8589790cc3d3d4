#pragma once
// Reads one line of an event file as it streams by, one byte at a time, keeping nothing of the line itself:
// "type,x,y,time" with the items parsed like wcstol in base 10.
#include <cstdint>
#include <optional>

#include "eventfile/EventFileMessages.h"
#include "events/ClickEvent.h"

namespace tappadoo {

struct LineError {
    LineFault fault = LineFault::EndOfField;
    int item = 1;  // 1 to 3; 4 only for a line too long in its time or after it

    friend bool operator==(const LineError&, const LineError&) = default;
};

// A decimal number read like wcstol in base 10 from bytes: leading white space, an optional sign, ASCII
// digits up to the first other byte; no digits reads as 0. Saturates rather than overflowing.
class DecimalField {
public:
    void Take(char byte);
    std::int64_t AsInt64() const;
    std::int32_t AsInt32() const;

private:
    enum class Phase { Leading, AfterSign, Digits, Done };

    // Every magnitude above 2^63 saturates both results, so the magnitude is held capped there.
    static constexpr std::uint64_t kMagnitudeCap = std::uint64_t{1} << 63;

    Phase m_phase = Phase::Leading;
    bool m_negative = false;
    std::uint64_t m_magnitude = 0;
};

class EventLineParser {
public:
    // Takes the next byte of the line (line terminators are not part of it). Returns the line's error as soon
    // as a completed item decides it; the rest of the line then does not matter.
    std::optional<LineError> Take(char byte);
    // The line has ended: its event, or the error of the item that is missing.
    std::optional<LineError> Finish(CLICK_EVENT& event);
    // The 1-based item the next byte belongs to: 1 to 3, or 4 for the time and whatever follows it.
    int Item() const { return m_field + 1; }

private:
    static constexpr int kTimeField = 3;

    int m_field = 0;            // 0-based item being read
    bool m_ignoreRest = false;  // the time ended at a comma: the rest of the line is ignored
    DecimalField m_value;
    CLICK_EVENT m_event;
};

}  // namespace tappadoo
