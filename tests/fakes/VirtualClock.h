#pragma once
// A clock that only moves when the test moves it. Workers block in WaitUntil until the test advances the time
// past their deadline or cancels the wait, so timing tests never sleep.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Clock.h"

namespace tappadoo::fakes {

class VirtualClock : public IClock {
public:
    explicit VirtualClock(Ticks start = 5'000'000'000) : m_now(start) {}

    Ticks Now() const override;
    std::unique_ptr<ICancellableWait> NewCancellableWait() override;

    // Moves the time forward (never back) and wakes every waiter whose deadline has come.
    void AdvanceTo(Ticks time);
    void AdvanceBy(Ticks delta) { AdvanceTo(Now() + delta); }
    // Number of threads blocked in WaitUntil that cannot go on until the time moves (woken ones do not count),
    // and the earliest deadline among them.
    int BlockedWaiters() const;
    std::optional<Ticks> EarliestDeadline() const;

private:
    class Wait;
    friend class Wait;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Ticks m_now;
    struct Waiter {
        Ticks deadline;
        const Wait* wait;
    };
    std::vector<Waiter> m_waiters;  // threads inside WaitUntil
    bool IsBlocked(const Waiter& w) const;
};

}  // namespace tappadoo::fakes
