// The calling thread's scheduling through the kernel: what each call changes, on that thread alone, and how
// it comes back. Limits of the whole process are changed in child processes only.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

#include "ChildProcess.h"
#include "platform/linux/realtime/LinuxThreadControls.h"
#include "platform/linux/realtime/RealtimeThreadScope.h"

namespace tappadoo::realtime {
namespace {

using testing::RunInChild;

// Runs `body` on a new thread, as the playback worker would be.
template <typename Body>
void OnNewThread(Body body) {
    std::thread thread(body);
    thread.join();
}

TEST(LinuxThreadControlsTest, TimerSlackAndNiceChangeTheCallingThreadOnlyAndComeBack) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "a better nice value needs root here";
    }
    LinuxThreadControls controls;
    const ThreadSettings mainBefore = controls.Current();
    OnNewThread([&] {
        const ThreadSettings before = controls.Current();
        EXPECT_EQ(before.policy, SCHED_OTHER);
        EXPECT_GT(before.timerSlackNs, 1u);
        ASSERT_TRUE(controls.SetTimerSlack(1));
        ASSERT_TRUE(controls.SetNice(-7));
        const ThreadSettings raised = controls.Current();
        EXPECT_EQ(raised.timerSlackNs, 1u);
        EXPECT_EQ(raised.nice, -7);
        EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), -7);
        EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())), mainBefore.nice);

        EXPECT_TRUE(controls.Restore(before));
        const ThreadSettings after = controls.Current();
        EXPECT_EQ(after.nice, before.nice);
        EXPECT_EQ(after.timerSlackNs, before.timerSlackNs);
    });
    EXPECT_EQ(controls.Current().nice, mainBefore.nice);
    EXPECT_EQ(controls.Current().timerSlackNs, mainBefore.timerSlackNs);
}

TEST(LinuxThreadControlsTest, RealtimeIsFifoNotInheritedAndComesBack) {
    LinuxThreadControls controls;
    OnNewThread([&] {
        const ThreadSettings before = controls.Current();
        if (!controls.SetRealtime(10)) {
            // An ordinary user without RLIMIT_RTPRIO: refused, and nothing changed.
            EXPECT_NE(geteuid(), 0u);
            EXPECT_EQ(controls.Current().policy, before.policy);
            return;
        }
        EXPECT_EQ(sched_getscheduler(0), SCHED_FIFO | SCHED_RESET_ON_FORK);
        const ThreadSettings raised = controls.Current();
        EXPECT_EQ(raised.policy, SCHED_FIFO);
        EXPECT_EQ(raised.priority, 10);
        // A child started from the real-time thread runs as a normal one.
        EXPECT_EQ(RunInChild([] { return sched_getscheduler(0); }), SCHED_OTHER);

        // Back to the normal policy; "reset on fork" stays, since only privileged threads may clear it.
        EXPECT_TRUE(controls.Restore(before));
        EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER | SCHED_RESET_ON_FORK);
        EXPECT_EQ(controls.Current().priority, 0);
    });
}

TEST(LinuxThreadControlsTest, TheRealtimeCpuLimitIsCappedNeverRaised) {
    const int result = RunInChild([] {
        LinuxThreadControls controls;
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        rlimit now{};
        if (setrlimit(RLIMIT_RTTIME, &unlimited) != 0 && geteuid() == 0) {
            return 1;
        }
        if (!controls.CapRealtimeCpu(200'000) || getrlimit(RLIMIT_RTTIME, &now) != 0 ||
            now.rlim_cur != 200'000 || now.rlim_max != 200'000) {
            return 2;
        }
        if (!controls.CapRealtimeCpu(300'000) || getrlimit(RLIMIT_RTTIME, &now) != 0 ||
            now.rlim_max != 200'000) {
            return 3;
        }
        if (!controls.CapRealtimeCpu(50'000) || getrlimit(RLIMIT_RTTIME, &now) != 0 ||
            now.rlim_cur != 50'000 || now.rlim_max != 50'000) {
            return 4;
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
}

TEST(LinuxThreadControlsTest, LowestNiceFollowsTheNiceLimit) {
    const struct {
        rlim_t limit;
        int lowest;
    } cases[] = {{0, 19}, {1, 19}, {20, 0}, {30, -10}, {40, -20}, {100, -20}, {RLIM_INFINITY, -20}};
    for (const auto& c : cases) {
        EXPECT_EQ(LowestNiceForLimit(c.limit), c.lowest) << "RLIMIT_NICE " << c.limit;
    }
    // And from the process's own limit, lowered in a child (raising needs CAP_SYS_RESOURCE).
    rlimit now{};
    ASSERT_EQ(getrlimit(RLIMIT_NICE, &now), 0);
    for (const rlim_t limit : {rlim_t{0}, rlim_t{25}}) {
        if (now.rlim_max != RLIM_INFINITY && limit > now.rlim_max) {
            continue;
        }
        const int result = RunInChild([&] {
            const rlimit lowered{limit, limit};
            return setrlimit(RLIMIT_NICE, &lowered) == 0 ? LinuxThreadControls().LowestNiceAllowed() + 20
                                                         : 100;
        });
        EXPECT_EQ(result - 20, LowestNiceForLimit(limit)) << "RLIMIT_NICE " << limit;
    }
}

TEST(RealtimeThreadScopeTest, RaisesTheThreadForItsLifetimeOnly) {
    // In a child: raising caps the process's RLIMIT_RTTIME for good.
    const int result = RunInChild([] {
        {
            const RealtimeThreadScope raised;
            if (geteuid() == 0 && (raised.way() != PriorityWay::Realtime ||
                                   (sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) != SCHED_FIFO)) {
                return 1;
            }
            // A real-time thread has no slack at all on recent kernels.
            if (LinuxThreadControls().Current().timerSlackNs > kPlaybackTimerSlackNs) {
                return 2;
            }
        }
        if ((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) != SCHED_OTHER) {
            return 3;
        }
        return LinuxThreadControls().Current().timerSlackNs > kPlaybackTimerSlackNs ? 0 : 4;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace tappadoo::realtime
