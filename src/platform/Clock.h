#pragma once
// Monotonic time in ticks of 100 ns, and waits that another thread can cut short.
#include <cstdint>
#include <memory>

namespace tappadoo {

using Ticks = std::uint64_t;
inline constexpr Ticks kTicksPerMillisecond = 10'000;
inline constexpr Ticks kTicksPerSecond = 10'000'000;

// A wait that can be cancelled from any thread; once cancelled it stays cancelled and every wait on it
// returns at once.
class ICancellableWait {
public:
    virtual ~ICancellableWait() = default;
    virtual void Cancel() = 0;
    virtual bool IsCancelled() const = 0;
    // Blocks until the clock reaches `deadline` (true) or the wait is cancelled (false).
    virtual bool WaitUntil(Ticks deadline) = 0;
};

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic: never goes back, unaffected by changes of the system time.
    virtual Ticks Now() const = 0;
    virtual std::unique_ptr<ICancellableWait> NewCancellableWait() = 0;
};

}  // namespace tappadoo
