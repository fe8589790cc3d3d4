#pragma once
// Waiting for a state of another program: look again every few milliseconds until it holds or time is up.
// Fixed sleeps would either waste time or fail on a slow machine.
#include <windows.h>

namespace e2e {

inline constexpr DWORD kPollPeriodMs = 15;

// Whether `condition` became true within `timeoutMs`; it is tried at least once.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (GetTickCount64() >= end) {
            return false;
        }
        Sleep(kPollPeriodMs);
    }
}

// Whether `condition` stayed false for the whole of `periodMs` (for things that must not happen).
template <typename Condition>
bool StaysFalse(Condition condition, DWORD periodMs) {
    return !WaitUntil(condition, periodMs);
}

}  // namespace e2e
