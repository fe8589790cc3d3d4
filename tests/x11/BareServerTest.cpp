// On an X server without RECORD, XTEST and RandR (the bare session), and without any display: what the X11
// layer does when what it needs is missing.
#include <gtest/gtest.h>

#include "platform/linux/x11/PrimaryMonitor.h"
#include "platform/linux/x11/X11ClickHook.h"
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

}  // namespace
}  // namespace tappadoo::x11
