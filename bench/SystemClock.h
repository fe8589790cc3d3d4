#pragma once
// The clock the benchmarks measure with: the platform's own.
#include <memory>

#include "platform/Clock.h"

namespace tappadoo {
std::unique_ptr<IClock> MakeSystemClock();
}
