// The order in which the playback worker asks for better scheduling, with stand-ins for the kernel and for
// RealtimeKit that say yes or no and note every request.
#include <gtest/gtest.h>
#include <sched.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/realtime/PlaybackThreadPriority.h"

namespace tappadoo::realtime {
namespace {

constexpr std::uint64_t kThread = 4242;

struct Permissions {
    bool realtime = false;       // CAP_SYS_NICE or RLIMIT_RTPRIO
    bool capRealtimeCpu = true;  // setrlimit(RLIMIT_RTTIME)
    bool niceWanted = false;     // the wanted nice value
    int lowestNice = 0;          // what RLIMIT_NICE allows
    ThreadSettings current{SCHED_OTHER, 0, 0, 50'000};
};

class FakeThreadControls : public IThreadControls {
public:
    explicit FakeThreadControls(Permissions permissions) : m_permissions(permissions) {}
    ThreadSettings Current() override { return m_permissions.current; }
    std::uint64_t ThreadId() override { return kThread; }
    bool CapRealtimeCpu(std::uint64_t microseconds) override {
        calls.push_back("cap " + std::to_string(microseconds));
        return m_permissions.capRealtimeCpu;
    }
    bool SetRealtime(int priority) override {
        calls.push_back("fifo " + std::to_string(priority));
        return m_permissions.realtime;
    }
    bool SetNice(int nice) override {
        calls.push_back("nice " + std::to_string(nice));
        return nice == kPlaybackNice ? m_permissions.niceWanted : nice >= m_permissions.lowestNice;
    }
    int LowestNiceAllowed() override { return m_permissions.lowestNice; }
    bool SetTimerSlack(unsigned long nanoseconds) override {
        calls.push_back("slack " + std::to_string(nanoseconds));
        return true;
    }
    bool Restore(const ThreadSettings& settings) override {
        restoredTo = settings;
        return true;
    }

    std::vector<std::string> calls;
    std::optional<ThreadSettings> restoredTo;

private:
    Permissions m_permissions;
};

struct KitAnswers {
    bool reachable = true;
    bool grants = true;
    RealtimeKitLimits limits{20, -15, 200'000};
};

class FakeRealtimeKit : public IRealtimeKit {
public:
    FakeRealtimeKit(KitAnswers answers, std::vector<std::string>& calls)
        : m_answers(answers), m_calls(calls) {}
    std::optional<RealtimeKitLimits> Limits() override {
        m_calls.push_back("kit limits");
        return m_answers.reachable ? std::optional(m_answers.limits) : std::nullopt;
    }
    bool MakeThreadRealtime(std::uint64_t threadId, int priority) override {
        m_calls.push_back("kit " + std::to_string(threadId) + " " + std::to_string(priority));
        return m_answers.grants;
    }

private:
    KitAnswers m_answers;
    std::vector<std::string>& m_calls;
};

struct OrderCase {
    const char* name;
    Permissions permissions;
    std::optional<KitAnswers> kit;  // nullopt: no bus at all
    PriorityWay way;
    std::vector<std::string> calls;
};

class PlaybackThreadPriorityOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PlaybackThreadPriorityOrder, TakesTheFirstWayAllowedAndAsksNoFurther) {
    const OrderCase& c = GetParam();
    FakeThreadControls controls(c.permissions);
    std::optional<FakeRealtimeKit> kit;
    if (c.kit) {
        kit.emplace(*c.kit, controls.calls);
    }
    const RaisedThread raised = RaisePlaybackThread(controls, kit ? &*kit : nullptr);
    EXPECT_EQ(PriorityWayName(raised.way), std::string(PriorityWayName(c.way)));
    EXPECT_EQ(controls.calls, c.calls);

    RestorePlaybackThread(controls, raised);
    ASSERT_TRUE(controls.restoredTo.has_value());
    EXPECT_EQ(controls.restoredTo->policy, c.permissions.current.policy);
    EXPECT_EQ(controls.restoredTo->priority, c.permissions.current.priority);
    EXPECT_EQ(controls.restoredTo->nice, c.permissions.current.nice);
    EXPECT_EQ(controls.restoredTo->timerSlackNs, c.permissions.current.timerSlackNs);
}

Permissions Refused() {
    return Permissions{};
}
Permissions With(bool realtime, bool niceWanted, int lowestNice) {
    Permissions p;
    p.realtime = realtime;
    p.niceWanted = niceWanted;
    p.lowestNice = lowestNice;
    return p;
}

KitAnswers Kit(bool reachable, bool grants, int maxPriority = 20, std::int64_t rtTimeMax = 200'000) {
    return KitAnswers{reachable, grants, RealtimeKitLimits{maxPriority, -15, rtTimeMax}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaybackThreadPriorityOrder,
    ::testing::Values(
        OrderCase{"RealtimeByItself",
                  With(true, true, -20),
                  Kit(true, true),
                  PriorityWay::Realtime,
                  {"slack 1", "cap 200000", "fifo 10"}},
        OrderCase{"RealtimeKitWhenNotPermitted",
                  Refused(),
                  Kit(true, true),
                  PriorityWay::RealtimeKit,
                  {"slack 1", "cap 200000", "fifo 10", "kit limits", "cap 200000", "kit 4242 10"}},
        OrderCase{"RealtimeKitWithinItsLimits",
                  Refused(),
                  Kit(true, true, 5, 50'000),
                  PriorityWay::RealtimeKit,
                  {"slack 1", "cap 200000", "fifo 10", "kit limits", "cap 50000", "kit 4242 5"}},
        OrderCase{
            "NiceWhenRealtimeKitRefuses",
            With(false, true, 0),
            Kit(true, false),
            PriorityWay::Nice,
            {"slack 1", "cap 200000", "fifo 10", "kit limits", "cap 200000", "kit 4242 10", "nice -10"}},
        OrderCase{"NiceWhenRealtimeKitIsAbsent",
                  With(false, true, 0),
                  Kit(false, false),
                  PriorityWay::Nice,
                  {"slack 1", "cap 200000", "fifo 10", "kit limits", "nice -10"}},
        OrderCase{"NiceWithoutBus",
                  With(false, true, 0),
                  std::nullopt,
                  PriorityWay::Nice,
                  {"slack 1", "cap 200000", "fifo 10", "nice -10"}},
        OrderCase{"NiceAsFarAsTheLimitAllows",
                  With(false, false, -5),
                  Kit(false, false),
                  PriorityWay::Nice,
                  {"slack 1", "cap 200000", "fifo 10", "kit limits", "nice -10", "nice -5"}},
        OrderCase{
            "UnchangedWhenNothingIsAllowed",
            Refused(),
            Kit(true, false),
            PriorityWay::Unchanged,
            {"slack 1", "cap 200000", "fifo 10", "kit limits", "cap 200000", "kit 4242 10", "nice -10"}},
        OrderCase{"RealtimeKitUnusableWithoutPriorities",
                  Refused(),
                  Kit(true, true, 0),
                  PriorityWay::Unchanged,
                  {"slack 1", "cap 200000", "fifo 10", "kit limits", "nice -10"}}),
    [](const ::testing::TestParamInfo<OrderCase>& testCase) { return std::string(testCase.param.name); });

// Cases whose starting point is not a plain thread.
TEST(PlaybackThreadPriority, NoRealtimeWithoutItsCpuLimit) {
    Permissions p = With(true, false, 0);
    p.capRealtimeCpu = false;
    FakeThreadControls controls(p);
    FakeRealtimeKit kit(Kit(true, true), controls.calls);
    EXPECT_EQ(RaisePlaybackThread(controls, &kit).way, PriorityWay::Unchanged);
    for (const std::string& call : controls.calls) {
        EXPECT_NE(call.rfind("fifo", 0), 0u) << call;
        EXPECT_NE(call.rfind("kit 4242", 0), 0u) << call;
    }
}

TEST(PlaybackThreadPriority, AThreadAlreadyRealtimeOrNicerIsNotLowered) {
    Permissions fifo = With(true, true, -20);
    fifo.current = ThreadSettings{SCHED_FIFO, 50, 0, 50'000};
    Permissions rr = fifo;
    rr.current.policy = SCHED_RR;
    Permissions nicer = With(false, true, -20);
    nicer.current.nice = -15;
    for (const Permissions& p : {fifo, rr}) {
        FakeThreadControls controls(p);
        EXPECT_EQ(RaisePlaybackThread(controls, nullptr).way, PriorityWay::Unchanged);
        EXPECT_EQ(controls.calls, std::vector<std::string>{"slack 1"});
    }
    FakeThreadControls controls(nicer);
    EXPECT_EQ(RaisePlaybackThread(controls, nullptr).way, PriorityWay::Unchanged);
    EXPECT_EQ(controls.calls, (std::vector<std::string>{"slack 1", "cap 200000", "fifo 10"}));
}

}  // namespace
}  // namespace tappadoo::realtime
