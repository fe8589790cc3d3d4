#include "platform/linux/realtime/LinuxThreadControls.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tappadoo::realtime {
namespace {

// On Linux, these calls with the thread's own id (0 would be the process for setpriority) act on that thread
// alone.
pid_t Self() {
    return gettid();
}

int NiceOf(pid_t thread) {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    return errno == 0 ? nice : 0;
}

bool SetScheduler(int policy, int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return sched_setscheduler(Self(), policy, &param) == 0;
}

}  // namespace

ThreadSettings LinuxThreadControls::Current() {
    ThreadSettings settings;
    const pid_t self = Self();
    const int policy = sched_getscheduler(self);
    settings.policy = policy < 0 ? SCHED_OTHER : policy & ~SCHED_RESET_ON_FORK;
    sched_param param{};
    if (sched_getparam(self, &param) == 0) {
        settings.priority = param.sched_priority;
    }
    settings.nice = NiceOf(self);
    const int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    settings.timerSlackNs = slack < 0 ? 0 : static_cast<unsigned long>(slack);
    return settings;
}

std::uint64_t LinuxThreadControls::ThreadId() {
    return static_cast<std::uint64_t>(Self());
}

bool LinuxThreadControls::CapRealtimeCpu(std::uint64_t microseconds) {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) {
        return false;
    }
    const rlim_t cap =
        limit.rlim_max == RLIM_INFINITY ? microseconds : std::min<rlim_t>(limit.rlim_max, microseconds);
    if (limit.rlim_cur == cap && limit.rlim_max == cap) {
        return true;
    }
    limit.rlim_cur = cap;
    limit.rlim_max = cap;
    return setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

bool LinuxThreadControls::SetRealtime(int priority) {
    // Not inherited: a program started from this thread must not run real-time.
    return SetScheduler(SCHED_FIFO | SCHED_RESET_ON_FORK, priority);
}

bool LinuxThreadControls::SetNice(int nice) {
    return setpriority(PRIO_PROCESS, static_cast<id_t>(Self()), nice) == 0;
}

int LowestNiceForLimit(rlim_t limit) {
    // What RLIMIT_NICE allows without CAP_SYS_NICE: 20 - limit.
    if (limit == RLIM_INFINITY || limit >= 40) {
        return -20;
    }
    return std::clamp(20 - static_cast<int>(limit), -20, 19);
}

int LinuxThreadControls::LowestNiceAllowed() {
    rlimit limit{};
    return getrlimit(RLIMIT_NICE, &limit) == 0 ? LowestNiceForLimit(limit.rlim_cur) : 19;
}

bool LinuxThreadControls::SetTimerSlack(unsigned long nanoseconds) {
    return prctl(PR_SET_TIMERSLACK, nanoseconds, 0, 0, 0) == 0;
}

bool LinuxThreadControls::Restore(const ThreadSettings& settings) {
    // Only a privileged thread may clear "reset on fork" once it is set (RealtimeKit sets it): keep it.
    const int now = sched_getscheduler(Self());
    const int keep = now >= 0 ? now & SCHED_RESET_ON_FORK : 0;
    bool restored = SetScheduler(settings.policy | keep, settings.priority);
    restored = SetNice(settings.nice) && restored;
    // 0 would set the default slack, not the one it had; a thread never has 0.
    if (settings.timerSlackNs != 0) {
        restored = SetTimerSlack(settings.timerSlackNs) && restored;
    }
    return restored;
}

}  // namespace tappadoo::realtime
