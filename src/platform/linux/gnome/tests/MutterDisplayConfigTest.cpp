// The shell's primary monitor from mutter's account of the monitors: sizes divided by the scale only in the
// logical layout, turned monitors on their side, the primary one wherever it is in the list.
#include <gtest/gtest.h>

#include <optional>

#include "platform/linux/gnome/MutterDisplayConfig.h"

namespace tappadoo::gnome {
namespace {

struct PrimaryCase {
    const char* what;
    DisplayState state;
    std::optional<Monitor> expected;
};

bool operator==(const Monitor& a, const Monitor& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

const DisplayMode kFullHd{1920, 1080};

TEST(MutterDisplayConfig, PrimaryStageMonitor) {
    const PrimaryCase cases[] = {
        {"logical layout at 125 %",
         {{{"Meta-0", kFullHd}}, {{0, 0, 1.25, 0, true, {"Meta-0"}}}, true},
         Monitor{0, 0, 1536, 864}},
        {"logical layout at 150 %",
         {{{"Meta-0", kFullHd}}, {{0, 0, 1.5, 0, true, {"Meta-0"}}}, true},
         Monitor{0, 0, 1280, 720}},
        {"physical layout at 200 % keeps the monitor's pixels",
         {{{"Meta-0", kFullHd}}, {{0, 0, 2.0, 0, true, {"Meta-0"}}}, false},
         Monitor{0, 0, 1920, 1080}},
        {"turned a quarter, logical at 150 %",
         {{{"Meta-0", kFullHd}}, {{0, 0, 1.5, 1, true, {"Meta-0"}}}, true},
         Monitor{0, 0, 720, 1280}},
        {"flipped and turned three quarters, physical",
         {{{"Meta-0", kFullHd}}, {{0, 0, 1.0, 7, true, {"Meta-0"}}}, false},
         Monitor{0, 0, 1080, 1920}},
        {"the primary one right of another",
         {{{"Meta-0", kFullHd}, {"Meta-1", {2560, 1440}}},
          {{0, 0, 1.25, 0, false, {"Meta-0"}}, {1536, 0, 2.0, 0, true, {"Meta-1"}}},
          true},
         Monitor{1536, 0, 1280, 720}},
        {"no primary one", {{{"Meta-0", kFullHd}}, {{0, 0, 1.0, 0, false, {"Meta-0"}}}, true}, std::nullopt},
        {"the primary one's monitor has no current mode",
         {{}, {{0, 0, 1.0, 0, true, {"Meta-0"}}}, true},
         std::nullopt},
    };
    for (const PrimaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Monitor> got = PrimaryStageMonitor(c.state);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_TRUE(*got == *c.expected)
                << got->x << "," << got->y << " " << got->width << "x" << got->height;
        }
    }
}

}  // namespace
}  // namespace tappadoo::gnome
