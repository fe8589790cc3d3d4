#include "platform/linux/realtime/PlaybackThreadPriority.h"

#include <sched.h>

#include <algorithm>

namespace tappadoo::realtime {
namespace {

bool TryRealtimeKit(IThreadControls& controls, IRealtimeKit& realtimeKit) {
    const std::optional<RealtimeKitLimits> limits = realtimeKit.Limits();
    if (!limits || limits->maxRealtimePriority < 1 || limits->rtTimeMaxMicroseconds <= 0) {
        return false;
    }
    // The service refuses a process whose real-time CPU is not limited to its maximum.
    const auto cap =
        std::min(kRealtimeCpuLimitMicroseconds, static_cast<std::uint64_t>(limits->rtTimeMaxMicroseconds));
    if (!controls.CapRealtimeCpu(cap)) {
        return false;
    }
    return realtimeKit.MakeThreadRealtime(controls.ThreadId(),
                                          std::min(kPlaybackRealtimePriority, limits->maxRealtimePriority));
}

bool TryNice(IThreadControls& controls, int current) {
    if (kPlaybackNice >= current) {
        return false;
    }
    // CAP_SYS_NICE allows any value, which only trying tells; RLIMIT_NICE may allow a part of the way.
    if (controls.SetNice(kPlaybackNice)) {
        return true;
    }
    const int allowed = controls.LowestNiceAllowed();
    return allowed > kPlaybackNice && allowed < current && controls.SetNice(allowed);
}

}  // namespace

const char* PriorityWayName(PriorityWay way) {
    switch (way) {
        case PriorityWay::Realtime:
            return "SCHED_FIFO by the thread itself";
        case PriorityWay::RealtimeKit:
            return "real-time through RealtimeKit";
        case PriorityWay::Nice:
            return "better nice value";
        case PriorityWay::Unchanged:
            break;
    }
    return "unchanged";
}

RaisedThread RaisePlaybackThread(IThreadControls& controls, IRealtimeKit* realtimeKit) {
    RaisedThread raised;
    raised.before = controls.Current();
    controls.SetTimerSlack(kPlaybackTimerSlackNs);
    if (raised.before.policy == SCHED_FIFO || raised.before.policy == SCHED_RR) {
        return raised;  // already real-time (started so by its user): not lowered
    }
    // The same guard whichever way real-time comes: a runaway real-time thread is stopped by the kernel.
    if (controls.CapRealtimeCpu(kRealtimeCpuLimitMicroseconds) &&
        controls.SetRealtime(kPlaybackRealtimePriority)) {
        raised.way = PriorityWay::Realtime;
    } else if (realtimeKit != nullptr && TryRealtimeKit(controls, *realtimeKit)) {
        raised.way = PriorityWay::RealtimeKit;
    } else if (TryNice(controls, raised.before.nice)) {
        raised.way = PriorityWay::Nice;
    }
    return raised;
}

void RestorePlaybackThread(IThreadControls& controls, const RaisedThread& raised) {
    controls.Restore(raised.before);
}

}  // namespace tappadoo::realtime
