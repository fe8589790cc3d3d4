#include "fakes/VirtualClock.h"

#include <algorithm>

namespace tappadoo::fakes {

class VirtualClock::Wait : public ICancellableWait {
public:
    explicit Wait(VirtualClock& clock) : m_clock(clock) {}

    void Cancel() override {
        {
            std::lock_guard lock(m_clock.m_mutex);
            m_cancelled = true;
        }
        m_clock.m_changed.notify_all();
    }
    bool IsCancelled() const override {
        std::lock_guard lock(m_clock.m_mutex);
        return m_cancelled;
    }
    bool WaitUntil(Ticks deadline) override {
        std::unique_lock lock(m_clock.m_mutex);
        if (m_cancelled) {
            return false;
        }
        m_clock.m_waiters.push_back({deadline, this});
        m_clock.m_changed.wait(lock, [&] { return m_cancelled || m_clock.m_now >= deadline; });
        auto& waiters = m_clock.m_waiters;
        waiters.erase(std::find_if(waiters.begin(), waiters.end(),
                                   [&](const Waiter& w) { return w.wait == this && w.deadline == deadline; }));
        return !m_cancelled;
    }

private:
    VirtualClock& m_clock;
    friend class VirtualClock;
    bool m_cancelled = false;  // guarded by the clock's mutex
};

bool VirtualClock::IsBlocked(const Waiter& w) const { return !w.wait->m_cancelled && w.deadline > m_now; }

Ticks VirtualClock::Now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

std::unique_ptr<ICancellableWait> VirtualClock::NewCancellableWait() { return std::make_unique<Wait>(*this); }

void VirtualClock::AdvanceTo(Ticks time) {
    {
        std::lock_guard lock(m_mutex);
        m_now = std::max(m_now, time);
    }
    m_changed.notify_all();
}

int VirtualClock::BlockedWaiters() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(
        std::count_if(m_waiters.begin(), m_waiters.end(), [&](const Waiter& w) { return IsBlocked(w); }));
}

std::optional<Ticks> VirtualClock::EarliestDeadline() const {
    std::lock_guard lock(m_mutex);
    std::optional<Ticks> earliest;
    for (const Waiter& w : m_waiters) {
        if (IsBlocked(w) && (!earliest || w.deadline < *earliest)) {
            earliest = w.deadline;
        }
    }
    return earliest;
}

}  // namespace tappadoo::fakes
