#pragma once
// The monotonic clock: the performance counter expressed in ticks of 100 ns.
#include <cstdint>

#include "platform/Clock.h"

namespace tappadoo::win32 {

class Win32Clock final : public IClock {
public:
    Win32Clock();

    Ticks Now() const override;
    std::unique_ptr<ICancellableWait> NewCancellableWait() override;

private:
    std::uint64_t m_countsPerSecond;
};

}  // namespace tappadoo::win32
