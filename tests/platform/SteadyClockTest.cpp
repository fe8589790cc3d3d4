// The standard-library clock: monotonic ticks of 100 ns and waits that a cancel cuts short.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/portable/SteadyClock.h"

namespace tappadoo {
namespace {

TEST(SteadyClock, WaitsUntilTheDeadlineAndCancelEndsEveryWait) {
    SteadyClock clock;
    auto wait = clock.NewCancellableWait();
    const Ticks start = clock.Now();
    EXPECT_TRUE(wait->WaitUntil(start + 20 * kTicksPerMillisecond));
    EXPECT_GE(clock.Now(), start + 20 * kTicksPerMillisecond);
    EXPECT_TRUE(wait->WaitUntil(start));  // already past

    // A wait of an hour ends as soon as another thread cancels it.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        wait->Cancel();
    });
    EXPECT_FALSE(wait->WaitUntil(clock.Now() + 3600 * kTicksPerSecond));
    canceller.join();
    EXPECT_LT(clock.Now() - start, 600 * kTicksPerSecond);
    EXPECT_TRUE(wait->IsCancelled());
    // Cancelled for good.
    EXPECT_FALSE(wait->WaitUntil(clock.Now() + 3600 * kTicksPerSecond));
    EXPECT_FALSE(wait->WaitUntil(0));
}

TEST(SteadyClock, CountsHundredsOfNanoseconds) {
    SteadyClock clock;
    // The clock's interval lies inside the real one measured around it.
    const auto realBefore = std::chrono::steady_clock::now();
    const Ticks before = clock.Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Ticks elapsed = clock.Now() - before;
    const auto realElapsed = std::chrono::steady_clock::now() - realBefore;
    const auto realTicks = (std::chrono::duration_cast<std::chrono::nanoseconds>(realElapsed).count() + 99) / 100;
    EXPECT_GE(elapsed, 50 * kTicksPerMillisecond);
    EXPECT_LE(elapsed, static_cast<Ticks>(realTicks));
}

}  // namespace
}  // namespace tappadoo
