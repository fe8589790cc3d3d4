// The independent observer itself: what the end-to-end tests and the benchmark rely on.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <cstdint>

#include "support/ChildProcess.h"
#include "support/SessionTest.h"

namespace tappadoo::x11 {
namespace {

using testing::ObservedEvent;
using Kind = ObservedEvent::Kind;
using ObserverProgram = testing::SessionTest;

constexpr auto kEventWait = std::chrono::seconds(5);

double MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// From a CLOCK_MONOTONIC reading to a server time, across the 32-bit wrap.
std::int32_t MillisecondsBetween(double monotonicMs, std::uint32_t serverMs) {
    const auto reading = static_cast<std::uint32_t>(static_cast<std::uint64_t>(monotonicMs));
    return static_cast<std::int32_t>(serverMs - reading);
}

TEST_F(ObserverProgram, SeesPressAndReleaseAtTheRootPixelWithServerTimeOnTheMonotonicClock) {
    StartObserver();
    const double before = MonotonicMs();
    ClickAt(123, 456, 3);
    const std::vector<ObservedEvent> releases = Observer().WaitFor(Kind::Release, 1, kEventWait);
    ASSERT_EQ(Observer().Stop(), 0);
    const std::vector<ObservedEvent> events = Observer().Events();
    ASSERT_EQ(events.size(), 2u) << "motion is left out unless asked for";
    ASSERT_EQ(releases.size(), 1u);
    const ObservedEvent& press = events[0];
    EXPECT_EQ(press.kind, Kind::Press);
    EXPECT_EQ(press.button, 3);
    EXPECT_EQ(press.x, 123);
    EXPECT_EQ(press.y, 456);
    EXPECT_EQ(events[1].kind, Kind::Release);
    EXPECT_EQ(events[1].x, 123);
    // The server's time is CLOCK_MONOTONIC in whole milliseconds, 32 bits: the same clock the observer and
    // the program read, so playback moments can be compared with what the server saw. It is stamped after the
    // click started (allowing for a server that reads a coarser clock) and before the observer received it.
    EXPECT_GE(MillisecondsBetween(before, press.serverMs), -2);
    EXPECT_LE(MillisecondsBetween(press.monotonicMs, press.serverMs), 0);
    EXPECT_GE(press.monotonicMs, before);
}

TEST_F(ObserverProgram, SeesMotionWhenAsked) {
    StartObserver(true);
    ASSERT_EQ(testing::RunProgram({"xdotool", "mousemove", "10", "20", "mousemove", "30", "40"}), 0);
    const std::vector<ObservedEvent> moves = Observer().WaitFor(Kind::Motion, 2, kEventWait);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves.back().x, 30);
    EXPECT_EQ(moves.back().y, 40);
    EXPECT_EQ(moves.back().button, 0);
}

TEST_F(ObserverProgram, StopsCleanlyOnSigterm) {
    StartObserver();
    ASSERT_EQ(kill(Observer().pid(), SIGTERM), 0);
    EXPECT_EQ(Observer().Stop(), 0);
}

}  // namespace
}  // namespace tappadoo::x11
