// X11MouseInput on a real X server: what the independent observer sees the server do.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/Input.h"
#include "platform/linux/x11/X11MouseInput.h"
#include "support/InputChecks.h"
#include "support/ScopedMonitors.h"
#include "support/SessionTest.h"

namespace tappadoo::x11 {
namespace {

using testing::ExpectInputDoesNothing;
using testing::MonitorDefinition;
using testing::ObservedEvent;
using testing::OpenDescriptorCount;
using testing::ScopedMonitors;
using testing::SessionTest;
using Kind = ObservedEvent::Kind;

constexpr auto kEventWait = std::chrono::seconds(5);

using MouseInput = SessionTest;

struct ClickCase {
    const char* name;
    std::optional<MonitorDefinition> primary;  // none: the session's whole 1920x1080 screen
    std::uint32_t down;
    std::uint32_t up;
    int normalisedX, normalisedY;
    int button;  // the X button that must be seen
    int rootX, rootY;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class InputClick : public SessionTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(InputClick, ReachesTheServerAtTheMappedPixelEachEventAtOnce) {
    const ClickCase& c = GetParam();
    std::optional<ScopedMonitors> monitors;
    if (c.primary) {
        // Beside it, a monitor that is listed but not primary, which must not be used.
        monitors.emplace(
            std::vector<MonitorDefinition>{{"TAPPADOO-SIDE", 0, 0, 640, 1080, false}, *c.primary});
        ASSERT_TRUE(monitors->ok());
    }
    StartObserver();
    X11MouseInput input;
    std::vector<ObservedEvent> pressesBeforeRelease;
    // A worker thread of its own, as in playback: its connection and monitor are its own.
    std::thread worker([&] {
        input.Send(kMouseMoveAbsolute, c.normalisedX, c.normalisedY);
        input.Send(c.down, 0, 0);
        // Flushed per call: the press reaches the server before anything else is sent.
        pressesBeforeRelease = Observer().WaitFor(Kind::Press, 1, kEventWait);
        input.Send(c.up, 0, 0);
    });
    worker.join();
    const std::vector<ObservedEvent> releases = Observer().WaitFor(Kind::Release, 1, kEventWait);

    ASSERT_EQ(pressesBeforeRelease.size(), 1u);
    EXPECT_EQ(pressesBeforeRelease[0].button, c.button);
    EXPECT_EQ(pressesBeforeRelease[0].x, c.rootX);
    EXPECT_EQ(pressesBeforeRelease[0].y, c.rootY);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].button, c.button);
    EXPECT_EQ(releases[0].x, c.rootX);
    EXPECT_EQ(releases[0].y, c.rootY);
}

const MonitorDefinition kOffsetPrimary{"TAPPADOO-MAIN", 640, 200, 1280, 720, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, InputClick,
    ::testing::Values(
        ClickCase{"left_first_pixel", std::nullopt, kMouseLeftDown, kMouseLeftUp, 0, 0, 1, 0, 0},
        ClickCase{"right_last_pixel", std::nullopt, kMouseRightDown, kMouseRightUp, 65535, 65535, 3, 1919,
                  1079},
        ClickCase{"left_middle", std::nullopt, kMouseLeftDown, kMouseLeftUp, 32768, 32768, 1, 960, 540},
        ClickCase{"left_offset_monitor_first_pixel", kOffsetPrimary, kMouseLeftDown, kMouseLeftUp, 0, 0, 1,
                  640, 200},
        ClickCase{"right_offset_monitor_last_pixel", kOffsetPrimary, kMouseRightDown, kMouseRightUp, 65535,
                  65535, 3, 1919, 919},
        ClickCase{"left_of_and_above_offset_monitor", kOffsetPrimary, kMouseLeftDown, kMouseLeftUp, -52, -92,
                  1, 638, 198}),
    [](const ::testing::TestParamInfo<ClickCase>& param) { return std::string(param.param.name); });

// The connection belongs to the thread: one per thread however many events it sends, gone with the thread.
TEST_F(MouseInput, EachThreadUsesOneConnectionClosedWhenTheThreadEnds) {
    X11MouseInput input;
    const int before = OpenDescriptorCount();
    for (int round = 0; round < 5; ++round) {
        int afterFirst = 0;
        int afterMany = 0;
        std::thread worker([&] {
            input.Send(kMouseMoveAbsolute, 1000 * round, 1000);
            afterFirst = OpenDescriptorCount();
            for (int i = 0; i < 50; ++i) {
                input.Send(kMouseMoveAbsolute, 1000 * round + i, 1000);
            }
            afterMany = OpenDescriptorCount();
        });
        worker.join();
        EXPECT_EQ(afterFirst, before + 1) << "round " << round;
        EXPECT_EQ(afterMany, before + 1) << "round " << round;
        EXPECT_EQ(OpenDescriptorCount(), before) << "round " << round;
    }
}

// A playback opens its connection before its first event, so that event leaves as promptly as the rest, and
// closes it at its end.
TEST_F(MouseInput, APlaybackOpensItsConnectionAtItsStartAndClosesItAtItsEnd) {
    StartObserver();
    X11MouseInput input;
    ::testing::internal::CaptureStderr();  // through a file of its own: counted before
    const int before = OpenDescriptorCount();
    int afterBegin = 0;
    int afterEvents = 0;
    int afterEnd = 0;
    std::thread worker([&] {
        input.BeginPlayback();
        afterBegin = OpenDescriptorCount();
        input.Send(kMouseMoveAbsolute, 0, 0);
        input.Send(kMouseLeftDown, 0, 0);
        input.Send(kMouseLeftUp, 0, 0);
        afterEvents = OpenDescriptorCount();
        input.EndPlayback();
        afterEnd = OpenDescriptorCount();
    });
    worker.join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(afterBegin, before + 1);
    EXPECT_EQ(afterEvents, before + 1);
    EXPECT_EQ(afterEnd, before);
    EXPECT_EQ(Observer().WaitFor(Kind::Release, 1, kEventWait).size(), 1u);
}

// Without a display input does nothing, keeps nothing open and never brings the program down.
TEST_F(MouseInput, WithoutADisplayNothingHappensAndNothingStaysOpen) {
    ExpectInputDoesNothing(":65535");
}

}  // namespace
}  // namespace tappadoo::x11
