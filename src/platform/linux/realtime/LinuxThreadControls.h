#pragma once
// The calling thread's scheduling through the Linux kernel.
#include <sys/resource.h>

#include "platform/linux/realtime/PlaybackThreadPriority.h"

namespace tappadoo::realtime {

// The best nice value a thread without CAP_SYS_NICE may take under RLIMIT_NICE `limit`.
int LowestNiceForLimit(rlim_t limit);

class LinuxThreadControls final : public IThreadControls {
public:
    ThreadSettings Current() override;
    std::uint64_t ThreadId() override;
    bool CapRealtimeCpu(std::uint64_t microseconds) override;
    bool SetRealtime(int priority) override;
    bool SetNice(int nice) override;
    int LowestNiceAllowed() override;
    bool SetTimerSlack(unsigned long nanoseconds) override;
    bool Restore(const ThreadSettings& settings) override;
};

}  // namespace tappadoo::realtime
