#include "bench/SystemClock.h"
#include "platform/portable/SteadyClock.h"

namespace tappadoo {
std::unique_ptr<IClock> MakeSystemClock() { return std::make_unique<SteadyClock>(); }
}  // namespace tappadoo
