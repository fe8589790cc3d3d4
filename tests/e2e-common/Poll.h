#pragma once
// Waiting for a state of the program under test: look again every few milliseconds until it holds or time
// is up. Fixed sleeps would either waste time or fail on a slow machine. Shared by the end-to-end suites of
// both programs (standard C++ only).
#include <chrono>
#include <thread>

namespace e2e {

inline constexpr int kPollPeriodMs = 15;

// Whether `condition` became true within `timeoutMs`; it is tried at least once.
template <typename Condition>
bool WaitUntil(Condition condition, double timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(timeoutMs);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollPeriodMs));
    }
}

// Whether `condition` stayed false for the whole of `periodMs` (for things that must not happen).
template <typename Condition>
bool StaysFalse(Condition condition, double periodMs) {
    return !WaitUntil(condition, periodMs);
}

}  // namespace e2e
