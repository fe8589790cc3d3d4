// Which of KWin's logical outputs the program takes for the primary screen, by XWayland's primary monitor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/kde/outputs/KWinOutputs.h"

namespace tappadoo::kde {
namespace {

TEST(PrimaryOutput, TheNamedOneElseTheOnlyOneElseTheOneAtTheOriginElseTheFirst) {
    const LogicalOutput left{"DP-1", {0, 0, 960, 540}};
    const LogicalOutput right{"HDMI-A-1", {960, 0, 1280, 720}};
    const LogicalOutput above{"eDP-1", {0, -800, 1280, 800}};
    const struct {
        const char* name;
        std::vector<LogicalOutput> outputs;
        std::string primaryName;
        int expectedX;
        int expectedWidth;
    } cases[] = {
        {"named, not at the origin", {left, right}, "HDMI-A-1", 960, 1280},
        {"XWayland's own name, one output", {right}, "XWAYLAND0", 960, 1280},
        {"XWayland's own name, the one at the origin", {right, left}, "XWAYLAND0", 0, 960},
        {"no name, none at the origin", {right, above}, "", 960, 1280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = ChoosePrimaryOutput(c.outputs, c.primaryName);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->x, c.expectedX);
        EXPECT_EQ(chosen->width, c.expectedWidth);
    }
    EXPECT_FALSE(ChoosePrimaryOutput({}, "DP-1").has_value());
}

}  // namespace
}  // namespace tappadoo::kde
