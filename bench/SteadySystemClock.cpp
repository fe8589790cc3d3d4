#include <ctime>

#include "bench/SystemClock.h"
#include "platform/portable/SteadyClock.h"

namespace tappadoo {

std::unique_ptr<IClock> MakeSystemClock() {
    return std::make_unique<SteadyClock>();
}

// On POSIX systems std::clock measures the processor time of the process.
double ProcessCpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace tappadoo
