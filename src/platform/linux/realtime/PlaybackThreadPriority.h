#pragma once
// The playback worker's scheduling while it plays: real-time where the system allows it, so that a busy
// machine does not make clicks late. The order of the ways to get it lives here; the system calls and the
// RealtimeKit client are behind small interfaces, so that the order can be tried with stand-ins.
#include <cstdint>
#include <optional>

namespace tappadoo::realtime {

// How the calling thread is scheduled.
struct ThreadSettings {
    int policy = 0;    // SCHED_OTHER, SCHED_FIFO, ...
    int priority = 0;  // the real-time priority; 0 for the normal policies
    int nice = 0;
    unsigned long timerSlackNs = 0;
};

// The scheduling of the calling thread, through the kernel.
class IThreadControls {
public:
    virtual ~IThreadControls() = default;
    virtual ThreadSettings Current() = 0;
    // The kernel's id of the calling thread (what RealtimeKit asks for).
    virtual std::uint64_t ThreadId() = 0;
    // RLIMIT_RTTIME, soft and hard, at most `microseconds` (never raised). False when it could not be set.
    virtual bool CapRealtimeCpu(std::uint64_t microseconds) = 0;
    // SCHED_FIFO at `priority`, not inherited by children. False when not permitted.
    virtual bool SetRealtime(int priority) = 0;
    virtual bool SetNice(int nice) = 0;
    // The lowest (best) nice value the thread may take by itself.
    virtual int LowestNiceAllowed() = 0;
    virtual bool SetTimerSlack(unsigned long nanoseconds) = 0;
    // Back to `settings`: policy and priority, nice, timer slack.
    virtual bool Restore(const ThreadSettings& settings) = 0;
};

// What RealtimeKit hands out.
struct RealtimeKitLimits {
    int maxRealtimePriority = 0;
    int minNiceLevel = 0;
    std::int64_t rtTimeMaxMicroseconds = 0;  // RLIMIT_RTTIME must be at most this
};

// The RealtimeKit service on the system bus.
class IRealtimeKit {
public:
    virtual ~IRealtimeKit() = default;
    // nullopt when the service cannot be reached.
    virtual std::optional<RealtimeKitLimits> Limits() = 0;
    // Asks the service to make the thread `threadId` of this process real-time; false when refused.
    virtual bool MakeThreadRealtime(std::uint64_t threadId, int priority) = 0;
};

enum class PriorityWay {
    Realtime,     // SCHED_FIFO set by the thread itself (CAP_SYS_NICE or RLIMIT_RTPRIO)
    RealtimeKit,  // real-time granted by RealtimeKit
    Nice,         // a better nice value
    Unchanged,    // as every other thread
};

const char* PriorityWayName(PriorityWay way);

// Modest: above every normal thread, below what audio servers and the kernel's own threads use.
inline constexpr int kPlaybackRealtimePriority = 10;
inline constexpr int kPlaybackNice = -10;
// The longest a real-time thread of this process may run without sleeping before the kernel sends SIGXCPU.
// The worker sleeps until each click and works for microseconds per click; only a runaway loop reaches this.
inline constexpr std::uint64_t kRealtimeCpuLimitMicroseconds = 200'000;
// As small as the kernel allows (0 would mean "the default").
inline constexpr unsigned long kPlaybackTimerSlackNs = 1;

struct RaisedThread {
    PriorityWay way = PriorityWay::Unchanged;
    ThreadSettings before;
};

// On the playback worker before its first click: the first way the system allows, in the order above, and the
// smallest timer slack. `realtimeKit` may be null (no bus). Asks nothing of the user.
RaisedThread RaisePlaybackThread(IThreadControls& controls, IRealtimeKit* realtimeKit);

// On the same thread after its last click: back to how it was, for a thread that lives on.
void RestorePlaybackThread(IThreadControls& controls, const RaisedThread& raised);

}  // namespace tappadoo::realtime
