#pragma once
#include <cstdint>

namespace tappadoo {

inline constexpr int EVENT_LEFT_CLICK = 0;
inline constexpr int EVENT_RIGHT_CLICK = 1;
inline constexpr int EVENT_END = 2;

inline constexpr int EVENT_CAPACITY = 256;      // slots of the table
inline constexpr int RECORD_CLICK_LIMIT = 255;  // clicks a recording takes; the end marker fills slot 256
inline constexpr int LOAD_LINE_LIMIT = 256;     // lines the file reader reads
inline constexpr std::uint64_t DUPLICATE_TICKS = 2'000'000;  // 200 ms

// One recorded click or the end marker.
struct CLICK_EVENT {
    std::int64_t time = 0;  // ticks of 100 ns since the recording started; compared as unsigned
    int type = 0;           // EVENT_LEFT_CLICK, EVENT_RIGHT_CLICK, EVENT_END or a file's other value
    int x = 0;              // normalised: 0..65535 spans the primary screen, unclamped beyond it
    int y = 0;

    friend bool operator==(const CLICK_EVENT&, const CLICK_EVENT&) = default;
};

}  // namespace tappadoo
