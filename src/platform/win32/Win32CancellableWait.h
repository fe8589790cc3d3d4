#pragma once
// A wait for a moment of the monotonic clock that another thread can cut short: a waitable timer for the
// deadline and a manual-reset event for the cancel, waited for together.
#include "platform/win32/Win32Api.h"

#include <atomic>

#include "platform/Clock.h"
#include "platform/win32/Win32Handles.h"

namespace tappadoo::win32 {

class Win32CancellableWait final : public ICancellableWait {
public:
    explicit Win32CancellableWait(const IClock& clock);

    void Cancel() override;
    bool IsCancelled() const override;
    bool WaitUntil(Ticks deadline) override;

    // True when the timer is a high-resolution one (Windows 10 1803 and later).
    bool HasHighResolutionTimer() const { return m_highResolution; }

private:
    // One wait for at most `remaining`; returns false when cancelled.
    bool WaitAtMost(Ticks remaining);

    const IClock& m_clock;
    std::atomic<bool> m_cancelled{false};
    UniqueKernelHandle m_cancelEvent;
    UniqueKernelHandle m_timer;
    bool m_highResolution = false;
};

}  // namespace tappadoo::win32
