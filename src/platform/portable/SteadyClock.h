#pragma once
// The clock and waits from the C++ standard library: std::chrono::steady_clock and a condition variable.
// Used where the platform has nothing better (the Linux front end, the benchmarks).
#include <memory>

#include "platform/Clock.h"

namespace tappadoo {

class SteadyClock : public IClock {
public:
    Ticks Now() const override;
    std::unique_ptr<ICancellableWait> NewCancellableWait() override;
};

}  // namespace tappadoo
