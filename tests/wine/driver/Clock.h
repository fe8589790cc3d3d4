#pragma once
// Milliseconds on the performance counter, the clock the program itself measures event times with.
#include <windows.h>

namespace e2e {

inline double NowMs() {
    static const double countsPerMs = [] {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / countsPerMs;
}

}  // namespace e2e
