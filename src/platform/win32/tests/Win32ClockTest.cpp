#include "platform/win32/Win32Api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/win32/Win32CancellableWait.h"
#include "platform/win32/Win32Clock.h"

namespace tappadoo::win32 {
namespace {

TEST(Win32ClockTest, CountsHundredNanosecondTicksOfElapsedTime) {
    const Win32Clock clock;
    const Ticks before = clock.Now();
    ::Sleep(200);
    const Ticks elapsed = clock.Now() - before;
    // Sleep may end a little early on a coarse system timer, and late on a busy machine.
    EXPECT_GE(elapsed, 180 * kTicksPerMillisecond);
    EXPECT_LT(elapsed, 2000 * kTicksPerMillisecond);
}

TEST(Win32ClockTest, NeverGoesBack) {
    const Win32Clock clock;
    Ticks previous = clock.Now();
    for (int i = 0; i < 100'000; ++i) {
        const Ticks now = clock.Now();
        ASSERT_GE(now, previous) << "reading " << i;
        previous = now;
    }
}

TEST(Win32CancellableWaitTest, ReturnsTrueNoEarlierThanTheDeadline) {
    Win32Clock clock;
    const auto wait = clock.NewCancellableWait();
    const auto* win32Wait = dynamic_cast<const Win32CancellableWait*>(wait.get());
    ASSERT_NE(win32Wait, nullptr);
    testing::Test::RecordProperty("highResolutionTimer", win32Wait->HasHighResolutionTimer() ? 1 : 0);

    struct Case {
        const char* name;
        long long offsetMilliseconds;  // deadline relative to now
    };
    const Case cases[] = {
        {"long past", -1000}, {"now", 0}, {"in 1 ms", 1}, {"in 20 ms", 20}, {"in 150 ms", 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ticks start = clock.Now();
        const Ticks deadline =
            start + static_cast<Ticks>(c.offsetMilliseconds * static_cast<long long>(kTicksPerMillisecond));
        EXPECT_TRUE(wait->WaitUntil(deadline));
        const Ticks end = clock.Now();
        EXPECT_GE(end, deadline);
        // Generous: only a wait that ignores its deadline fails here.
        EXPECT_LT(end - start,
                  static_cast<Ticks>(std::max(c.offsetMilliseconds, 0LL) + 1000) * kTicksPerMillisecond);
    }
    EXPECT_FALSE(wait->IsCancelled());
}

TEST(Win32CancellableWaitTest, CancelFromAnotherThreadEndsALongWait) {
    Win32Clock clock;
    const auto wait = clock.NewCancellableWait();
    std::atomic<bool> waiting{false};
    std::thread canceller([&] {
        while (!waiting.load()) {
            std::this_thread::yield();
        }
        ::Sleep(50);
        wait->Cancel();
    });
    const Ticks start = clock.Now();
    waiting.store(true);
    const bool reachedDeadline = wait->WaitUntil(start + 30 * kTicksPerSecond);
    const Ticks waited = clock.Now() - start;
    canceller.join();
    EXPECT_FALSE(reachedDeadline);
    EXPECT_LT(waited, 10 * kTicksPerSecond);
    EXPECT_TRUE(wait->IsCancelled());
}

TEST(Win32CancellableWaitTest, StaysCancelledAndCancelWinsOverAPastDeadline) {
    Win32Clock clock;
    const auto wait = clock.NewCancellableWait();
    wait->Cancel();
    EXPECT_TRUE(wait->IsCancelled());
    EXPECT_FALSE(wait->WaitUntil(0));
    const Ticks start = clock.Now();
    EXPECT_FALSE(wait->WaitUntil(start + 30 * kTicksPerSecond));
    EXPECT_LT(clock.Now() - start, kTicksPerSecond);
    wait->Cancel();  // a second cancel changes nothing
    EXPECT_TRUE(wait->IsCancelled());
}

TEST(Win32CancellableWaitTest, EachWaitIsCancelledOnItsOwn) {
    Win32Clock clock;
    const auto first = clock.NewCancellableWait();
    const auto second = clock.NewCancellableWait();
    first->Cancel();
    EXPECT_FALSE(second->IsCancelled());
    EXPECT_TRUE(second->WaitUntil(clock.Now() + 5 * kTicksPerMillisecond));
}

}  // namespace
}  // namespace tappadoo::win32
