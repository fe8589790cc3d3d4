#pragma once
// The tests' clock: CLOCK_MONOTONIC in milliseconds. The X server stamps its events with the same clock (in
// whole milliseconds, wrapping at 2^32), so moments the driver takes and moments the server reports compare.
#include <time.h>

namespace e2e {

inline double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace e2e
