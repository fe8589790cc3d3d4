// The RealtimeKit client and the whole order of ways with the real kernel calls, against the stand-in service
// on a private system bus. The callers that must be refused real-time by the kernel run as an ordinary user
// in a child process; the stand-in then needs root to grant real-time to another user's thread, as the real
// service has.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PrivateSystemBus.h"
#include "platform/linux/realtime/LinuxThreadControls.h"
#include "platform/linux/realtime/RealtimeKitClient.h"
#include "platform/linux/realtime/RealtimePlaybackInput.h"

namespace tappadoo::realtime {
namespace {

using testing::BecomeOrdinaryUser;
using testing::PrivateSystemBus;
using testing::RunInChild;
using testing::StandInService;

class RealtimeKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        s_bus = PrivateSystemBus::Start(&error).release();
        ASSERT_NE(s_bus, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete s_bus;
        s_bus = nullptr;
    }
    void SetUp() override { ASSERT_NE(s_bus, nullptr); }

    std::unique_ptr<StandInService> StartService(const std::vector<std::string>& args) {
        std::string error;
        std::unique_ptr<StandInService> service = StandInService::Start(*s_bus, args, &error);
        EXPECT_NE(service, nullptr) << error;
        return service;
    }

    static PrivateSystemBus* s_bus;
};

PrivateSystemBus* RealtimeKitTest::s_bus = nullptr;

TEST_F(RealtimeKitTest, ReadsWhatTheServiceHandsOut) {
    const auto service = StartService({"--max-priority", "7", "--rttime-max", "150000"});
    ASSERT_NE(service, nullptr);
    RealtimeKitClient client(s_bus->address());
    const std::optional<RealtimeKitLimits> limits = client.Limits();
    ASSERT_TRUE(limits.has_value());
    EXPECT_EQ(limits->maxRealtimePriority, 7);
    EXPECT_EQ(limits->minNiceLevel, -15);
    EXPECT_EQ(limits->rtTimeMaxMicroseconds, 150000);
}

TEST_F(RealtimeKitTest, NoServiceOrNoBusIsAnAnswerNotAHang) {
    // The bus without the service, and no bus at all.
    for (const std::string& address : {s_bus->address(), std::string("unix:path=/nonexistent/bus")}) {
        RealtimeKitClient client(address);
        EXPECT_FALSE(client.Limits().has_value()) << address;
        EXPECT_FALSE(client.MakeThreadRealtime(static_cast<std::uint64_t>(gettid()), 5)) << address;
    }
}

TEST_F(RealtimeKitTest, TheServiceRefusesAProcessWithoutItsCpuLimit) {
    rlimit rtTime{};
    ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &rtTime), 0);
    if (rtTime.rlim_max != RLIM_INFINITY) {
        GTEST_SKIP() << "RLIMIT_RTTIME is already limited here";
    }
    const auto service = StartService({});
    ASSERT_NE(service, nullptr);
    const int result = RunInChild([&] {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        if (setrlimit(RLIMIT_RTTIME, &unlimited) != 0) {
            return 10;
        }
        RealtimeKitClient client(s_bus->address());
        return client.MakeThreadRealtime(static_cast<std::uint64_t>(gettid()), 5) ? 11 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_NE(service->NextLine(2000).find("request pid="), std::string::npos);
    EXPECT_EQ(service->NextLine(2000), "refused: RLIMIT_RTTIME not set low enough");
}

// Notes the policy of the thread it is called on when the wrapped input begins, sends and ends.
class PolicyNotingInput : public IMouseInput {
public:
    void Send(std::uint32_t, int, int) override { notes.push_back("send " + Policy()); }
    void BeginPlayback() override { notes.push_back("begin " + Policy()); }
    void EndPlayback() override { notes.push_back("end " + Policy()); }
    static std::string Policy() {
        const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
        sched_param param{};
        sched_getparam(0, &param);
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        return (policy == SCHED_RR      ? "rr"
                : policy == SCHED_FIFO  ? "fifo"
                : policy == SCHED_OTHER ? "other"
                                        : "?") +
               std::to_string(param.sched_priority) + " nice" + std::to_string(nice);
    }
    std::vector<std::string> notes;
};

// One playback on the thread of an ordinary user's process, through the wrapper with the real kernel
// calls and the client on the private bus: 0 when it went as `expected`; the notes go to stdout.
int PlayAsOrdinaryUser(const std::string& address, unsigned long niceLimit, PriorityWay expectedWay,
                       const std::vector<std::string>& expectedNotes) {
    if (!BecomeOrdinaryUser(niceLimit)) {
        return 20;
    }
    PolicyNotingInput noting;
    LinuxThreadControls controls;
    RealtimeKitClient client(address);
    RealtimePlaybackInput input(noting, controls, &client);
    // On the child's only thread: a child of a process with threads (ThreadSanitizer has one) may not start
    // threads of its own. To the calls it is the worker all the same.
    input.BeginPlayback();
    input.Send(kMouseLeftDown, 0, 0);
    input.EndPlayback();
    noting.notes.push_back("after " + PolicyNotingInput::Policy());
    for (const std::string& note : noting.notes) {
        std::printf("%s\n", note.c_str());
    }
    std::fflush(stdout);
    if (input.LastWay() != expectedWay) {
        std::printf("way: %s\n", PriorityWayName(input.LastWay()));
        std::fflush(stdout);
        return 21;
    }
    return noting.notes == expectedNotes ? 0 : 22;
}

TEST_F(RealtimeKitTest, AnOrdinaryUserPlaysRealtimeThroughTheService) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the stand-in grants real-time to another user's thread only as root";
    }
    const auto service = StartService({"--max-priority", "20"});
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(RunInChild([&] {
                  return PlayAsOrdinaryUser(
                      s_bus->address(), 0, PriorityWay::RealtimeKit,
                      {"begin rr10 nice0", "send rr10 nice0", "end rr10 nice0", "after other0 nice0"});
              }),
              0);
    EXPECT_NE(service->NextLine(2000).find(" priority=10"), std::string::npos);
    EXPECT_EQ(service->NextLine(2000), "granted");
}

TEST_F(RealtimeKitTest, RefusedByTheServiceTheWorkerTakesABetterNiceValueWhereAllowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to become an ordinary user";
    }
    const auto service = StartService({"--refuse"});
    ASSERT_NE(service, nullptr);
    // RLIMIT_NICE 0: no better nice value either.
    EXPECT_EQ(RunInChild([&] {
                  return PlayAsOrdinaryUser(
                      s_bus->address(), 0, PriorityWay::Unchanged,
                      {"begin other0 nice0", "send other0 nice0", "end other0 nice0", "after other0 nice0"});
              }),
              0);
    EXPECT_EQ(service->NextLine(2000).rfind("request pid=", 0), 0u);
    EXPECT_EQ(service->NextLine(2000), "refused: not permitted");

    rlimit nice{};
    ASSERT_EQ(getrlimit(RLIMIT_NICE, &nice), 0);
    if (nice.rlim_max != RLIM_INFINITY && nice.rlim_max < 30) {
        GTEST_SKIP() << "RLIMIT_NICE is held at " << nice.rlim_max
                     << " here (no CAP_SYS_RESOURCE): an ordinary user cannot be given a better nice value";
    }
    // RLIMIT_NICE 30 allows nice values down to -10; 25 only down to -5.
    EXPECT_EQ(RunInChild([&] {
                  return PlayAsOrdinaryUser(s_bus->address(), 30, PriorityWay::Nice,
                                            {"begin other0 nice-10", "send other0 nice-10",
                                             "end other0 nice-10", "after other0 nice0"});
              }),
              0);
    EXPECT_EQ(RunInChild([&] {
                  return PlayAsOrdinaryUser(s_bus->address(), 25, PriorityWay::Nice,
                                            {"begin other0 nice-5", "send other0 nice-5", "end other0 nice-5",
                                             "after other0 nice0"});
              }),
              0);
}

TEST_F(RealtimeKitTest, WithoutServiceAndPermissionsTheWorkerPlaysAsBefore) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to become an ordinary user";
    }
    EXPECT_EQ(RunInChild([&] {
                  return PlayAsOrdinaryUser(
                      s_bus->address(), 0, PriorityWay::Unchanged,
                      {"begin other0 nice0", "send other0 nice0", "end other0 nice0", "after other0 nice0"});
              }),
              0);
}

}  // namespace
}  // namespace tappadoo::realtime
