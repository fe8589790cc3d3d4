#pragma once
// The clock the benchmarks measure with: the platform's own.
#include <memory>

#include "platform/Clock.h"

namespace tappadoo {
std::unique_ptr<IClock> MakeSystemClock();
// CPU time the whole process has used so far, user and system, in seconds.
double ProcessCpuSeconds();
}  // namespace tappadoo
