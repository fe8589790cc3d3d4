// Which monitor stands for the primary screen, on real X servers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/linux/x11/PrimaryMonitor.h"
#include "platform/linux/x11/X11Screen.h"
#include "support/ScopedMonitors.h"
#include "support/SessionTest.h"

namespace tappadoo::x11 {
namespace {

using testing::MonitorDefinition;
using testing::ScopedMonitors;
using PrimaryMonitorQuery = testing::SessionTest;

void ExpectMonitor(const std::optional<PrimaryMonitor>& actual, const PrimaryMonitor& expected) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_EQ(actual->x, expected.x);
    EXPECT_EQ(actual->y, expected.y);
    EXPECT_EQ(actual->width, expected.width);
    EXPECT_EQ(actual->height, expected.height);
}

TEST_F(PrimaryMonitorQuery, TheMarkedPrimaryMonitorWinsOverTheOthers) {
    ScopedMonitors monitors({{"TAPPADOO-LEFT", 0, 0, 640, 1080, false},
                             {"TAPPADOO-MAIN", 640, 200, 1280, 720, true},
                             {"TAPPADOO-LOW", 640, 920, 400, 160, false}});
    ASSERT_TRUE(monitors.ok());
    ExpectMonitor(QueryPrimaryMonitor(), {640, 200, 1280, 720});
    const ScreenSize size = X11Screen().PrimaryScreenSize();
    EXPECT_EQ(size.width, 1280);
    EXPECT_EQ(size.height, 720);
}

TEST_F(PrimaryMonitorQuery, WithNoneMarkedTheServersOnlyMonitorIsTheWholeScreen) {
    // Xvfb has one output and marks nothing primary.
    ExpectMonitor(QueryPrimaryMonitor(), {0, 0, 1920, 1080});
    ExpectMonitor(QueryPrimaryMonitor(SessionDisplay()), {0, 0, 1920, 1080});
}

TEST_F(PrimaryMonitorQuery, AsMonitorsChangeTheScreenSizeFollows) {
    const X11Screen screen;
    {
        ScopedMonitors monitors({{"TAPPADOO-MAIN", 100, 0, 1024, 768, true}});
        ASSERT_TRUE(monitors.ok());
        EXPECT_EQ(screen.PrimaryScreenSize().width, 1024);
    }
    EXPECT_EQ(screen.PrimaryScreenSize().width, 1920);
}

TEST_F(PrimaryMonitorQuery, WithoutADisplayNothingAndAnEmptyScreen) {
    EXPECT_FALSE(QueryPrimaryMonitor(":65535").has_value());
    const ScreenSize size = X11Screen(":65535").PrimaryScreenSize();
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
}

}  // namespace
}  // namespace tappadoo::x11
