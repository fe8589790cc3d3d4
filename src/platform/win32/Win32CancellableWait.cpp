#include "platform/win32/Win32CancellableWait.h"

#include <timeapi.h>

#include <cstdint>
#include <limits>

namespace tappadoo::win32 {

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

// Raises the system timer resolution to 1 ms for its lifetime, so that an ordinary waitable timer fires
// close to its due time instead of on the next 15.6 ms tick.
class TimerResolutionScope {
public:
    explicit TimerResolutionScope(bool needed) : m_active(needed && ::timeBeginPeriod(1) == TIMERR_NOERROR) {}
    ~TimerResolutionScope() {
        if (m_active) {
            ::timeEndPeriod(1);
        }
    }
    TimerResolutionScope(const TimerResolutionScope&) = delete;
    TimerResolutionScope& operator=(const TimerResolutionScope&) = delete;

private:
    bool m_active;
};

}  // namespace

Win32CancellableWait::Win32CancellableWait(const IClock& clock)
    : m_clock(clock), m_cancelEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    m_timer.Reset(
        ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS));
    m_highResolution = static_cast<bool>(m_timer);
    if (!m_highResolution) {
        // Older systems (and Wine) refuse the flag: an ordinary timer with a finer system timer instead.
        m_timer.Reset(::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
    }
}

void Win32CancellableWait::Cancel() {
    m_cancelled.store(true);
    if (m_cancelEvent) {
        ::SetEvent(m_cancelEvent.Get());
    }
}

bool Win32CancellableWait::IsCancelled() const {
    return m_cancelled.load();
}

bool Win32CancellableWait::WaitUntil(Ticks deadline) {
    const TimerResolutionScope resolution(!m_highResolution);
    // A timer may fire a little before the performance counter reaches the deadline: wait again for the rest.
    for (;;) {
        if (IsCancelled()) {
            return false;
        }
        const Ticks now = m_clock.Now();
        if (now >= deadline) {
            return true;
        }
        if (!WaitAtMost(deadline - now)) {
            return false;
        }
    }
}

bool Win32CancellableWait::WaitAtMost(Ticks remaining) {
    constexpr auto kLongestDue = static_cast<Ticks>(std::numeric_limits<LONGLONG>::max());
    LARGE_INTEGER due{};
    due.QuadPart = -static_cast<LONGLONG>(remaining < kLongestDue ? remaining : kLongestDue);  // relative
    if (m_timer && m_cancelEvent && ::SetWaitableTimer(m_timer.Get(), &due, 0, nullptr, nullptr, FALSE)) {
        const HANDLE handles[] = {m_cancelEvent.Get(), m_timer.Get()};
        // The cancel event comes first: when both are signalled, the cancel wins.
        const DWORD result = ::WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (result == WAIT_OBJECT_0) {
            return false;
        }
        if (result == WAIT_OBJECT_0 + 1) {
            return true;
        }
    }
    // Without working kernel objects: poll in small steps.
    ::Sleep(1);
    return !IsCancelled();
}

}  // namespace tappadoo::win32
