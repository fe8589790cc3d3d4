#include "platform/portable/SteadyClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tappadoo {
namespace {

using Tick = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

class SteadyWait : public ICancellableWait {
public:
    explicit SteadyWait(const SteadyClock& clock) : m_clock(clock) {}

    void Cancel() override {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_changed.notify_all();
    }
    bool IsCancelled() const override {
        std::lock_guard lock(m_mutex);
        return m_cancelled;
    }
    bool WaitUntil(Ticks deadline) override {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_cancelled) {
                return false;
            }
            const Ticks now = m_clock.Now();
            if (now >= deadline) {
                return true;
            }
            const auto remaining = Tick(static_cast<std::int64_t>(deadline - now));
            m_changed.wait_until(lock, std::chrono::steady_clock::now() +
                                           std::chrono::ceil<std::chrono::steady_clock::duration>(remaining));
        }
    }

private:
    const SteadyClock& m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_cancelled = false;
};

}  // namespace

Ticks SteadyClock::Now() const {
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<Ticks>(std::chrono::duration_cast<Tick>(sinceEpoch).count());
}

std::unique_ptr<ICancellableWait> SteadyClock::NewCancellableWait() { return std::make_unique<SteadyWait>(*this); }

}  // namespace tappadoo
