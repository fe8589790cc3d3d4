// On an X server without RECORD, XTEST and RandR (the bare session), and without any display: what the X11
// layer does when what it needs is missing.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/linux/x11/PrimaryMonitor.h"
#include "platform/linux/x11/X11ClickHook.h"
#include "platform/linux/x11/X11MouseInput.h"
#include "platform/linux/x11/X11Screen.h"
#include "support/InputChecks.h"
#include "support/ReportWindow.h"
#include "support/SessionTest.h"
#include "support/TestSession.h"

namespace tappadoo::x11 {
namespace {

class BareServer : public ::testing::Test {
protected:
    void SetUp() override {
        m_display = testing::FindTestSessionDisplay("bare");
        ASSERT_FALSE(m_display.empty()) << "no bare session: run through ctest (fixture x11_bare_session)";
    }
    std::string m_display;
};

TEST_F(BareServer, WithoutRandRTheWholeRootWindowIsThePrimaryMonitor) {
    const std::optional<PrimaryMonitor> monitor = QueryPrimaryMonitor(m_display);
    ASSERT_TRUE(monitor.has_value());
    EXPECT_EQ(monitor->x, 0);
    EXPECT_EQ(monitor->y, 0);
    EXPECT_EQ(monitor->width, 1024);
    EXPECT_EQ(monitor->height, 768);
    const ScreenSize size = X11Screen(m_display).PrimaryScreenSize();
    EXPECT_EQ(size.width, 1024);
    EXPECT_EQ(size.height, 768);
}

// Record then tells the user it cannot start; nothing may be left running or open.
TEST_F(BareServer, WithoutRecordOrWithoutADisplayTheHookDoesNotStartAndLeavesNothingBehind) {
    const int descriptors = testing::OpenDescriptorCount();
    const int threads = testing::ThreadCount();
    for (const std::string& name : {m_display, std::string(":65535")}) {
        testing::ReportWindow window;
        X11ClickHook hook(name);
        EXPECT_EQ(hook.HookStart(window, 3), 0) << name;
        EXPECT_EQ(testing::OpenDescriptorCount(), descriptors) << name;
        EXPECT_EQ(testing::ThreadCount(), threads) << name;
        hook.HookStop();  // harmless after a failed start
    }
}

TEST_F(BareServer, WithoutXTestInputDoesNothingAndKeepsNothingOpen) {
    testing::ExpectInputDoesNothing(m_display);
}

// A playback that cannot send anything says so on stderr when it starts, once, and then does nothing.
TEST_F(BareServer, APlaybackWithoutXTestOrADisplaySaysSoOnceAtItsStart) {
    const struct {
        std::string display;
        std::string line;
    } cases[] = {
        {m_display, "tappadoo: playback cannot send clicks: the X server has no XTEST extension\n"},
        {":65535", "tappadoo: playback cannot send clicks: the X display cannot be opened\n"},
    };
    for (const auto& c : cases) {
        X11MouseInput input(c.display);
        ::testing::internal::CaptureStderr();  // through a file of its own: counted before
        const int descriptors = testing::OpenDescriptorCount();
        std::thread worker([&input] {
            input.BeginPlayback();
            for (int i = 0; i < 3; ++i) {
                input.Send(kMouseMoveAbsolute, 100, 100);
                input.Send(kMouseLeftDown, 0, 0);
                input.Send(kMouseLeftUp, 0, 0);
            }
            input.EndPlayback();
        });
        worker.join();
        const int descriptorsAfter = testing::OpenDescriptorCount();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line) << c.display;
        EXPECT_EQ(descriptorsAfter, descriptors) << c.display;
    }
}

}  // namespace
}  // namespace tappadoo::x11
