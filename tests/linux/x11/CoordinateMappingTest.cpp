// Root pixels <-> the core's positions, without an X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <vector>

#include "events/EventTexts.h"
#include "platform/linux/x11/CoordinateMapping.h"

namespace tappadoo::x11 {

// Found by argument-dependent lookup, so outside the unnamed namespace.
void PrintTo(const PrimaryMonitor& m, std::ostream* os) {
    *os << m.width << "x" << m.height << (m.x < 0 ? "" : "+") << m.x << (m.y < 0 ? "" : "+") << m.y;
}

namespace {

struct PixelCase {
    int normalised;
    int origin;
    int extent;
    int expected;
};

void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << "n=" << c.normalised << " from " << c.origin << " over " << c.extent;
}

class NormalisedToRootPixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(NormalisedToRootPixelTest, LandsWhereWindowsWould) {
    const PixelCase& c = GetParam();
    EXPECT_EQ(NormalisedToRootPixel(c.normalised, c.origin, c.extent), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalisedToRootPixelTest,
    ::testing::Values(
        // The ends of the range: first and last pixel for any width.
        PixelCase{0, 0, 1920, 0}, PixelCase{65535, 0, 1920, 1919}, PixelCase{65535, 0, 1, 0},
        PixelCase{65535, 0, 3, 2}, PixelCase{65535, 0, 1366, 1365}, PixelCase{32768, 0, 1920, 960},
        // Widths where the product is not a multiple of 65536: floor, not rounding.
        PixelCase{47, 0, 1366, 0}, PixelCase{48, 0, 1366, 1}, PixelCase{21845, 0, 3, 0},
        PixelCase{21846, 0, 3, 1},
        // Negative values floor toward minus infinity, landing left of the monitor as on Windows.
        PixelCase{-1, 0, 1366, -1}, PixelCase{-47, 0, 1366, -1}, PixelCase{-48, 0, 1366, -2},
        PixelCase{-65536, 0, 1920, -1920}, PixelCase{65536, 0, 1920, 1920},
        // From a monitor that does not start at the root's corner, on either side of it.
        PixelCase{0, 640, 1280, 640}, PixelCase{65535, 640, 1280, 1919}, PixelCase{-1, 640, 1280, 639},
        PixelCase{0, -1920, 1920, -1920}, PixelCase{65535, -1920, 1920, -1},
        // Beyond what an X coordinate can hold: clamped to the signed 16-bit range, never wrapped.
        PixelCase{INT_MAX, 0, 1920, 32767}, PixelCase{INT_MIN, 0, 1920, -32768},
        PixelCase{65535 * 40, 0, 1920, 32767}, PixelCase{65535, 32000, 1920, 32767}));

TEST(RootToPrimaryRelativeTest, IsRelativeToTheMonitorCornerAndNegativeBeforeIt) {
    const PrimaryMonitor monitor{640, 200, 1280, 720};
    const struct {
        int rootX, rootY, x, y;
    } cases[] = {{640, 200, 0, 0},
                 {1919, 919, 1279, 719},
                 {639, 199, -1, -1},
                 {0, 0, -640, -200},
                 {1920, 1079, 1280, 879}};
    for (const auto& c : cases) {
        const Position p = RootToPrimaryRelative(c.rootX, c.rootY, monitor);
        EXPECT_EQ(p.x, c.x) << "root " << c.rootX << "," << c.rootY;
        EXPECT_EQ(p.y, c.y) << "root " << c.rootX << "," << c.rootY;
    }
}

// A click recorded on one pixel (made relative, normalised by the core as every front end does) plays back on
// that very pixel, whichever monitor is primary and wherever it sits. Recordings of the Windows program go
// through the same normalisation, so they replay on the same pixels at the same size.
class RecordedClickRoundTripTest : public ::testing::TestWithParam<PrimaryMonitor> {};

TEST_P(RecordedClickRoundTripTest, EveryPixelOnAndAroundTheMonitorComesBack) {
    const PrimaryMonitor& m = GetParam();
    std::vector<int> xs;
    for (int x = m.x - m.width; x < m.x + 2 * m.width; ++x) {
        xs.push_back(x);
    }
    int mismatches = 0;
    for (int rootX : xs) {
        const int rootY = m.y + (rootX - m.x) % std::max(m.height, 1);
        const Position relative = RootToPrimaryRelative(rootX, rootY, m);
        const Position back = NormalisedToRoot(PixelToNormalised(relative.x, m.width),
                                               PixelToNormalised(relative.y, m.height), m);
        if (back.x != rootX || back.y != rootY) {
            if (++mismatches <= 5) {
                ADD_FAILURE() << "root " << rootX << "," << rootY << " came back as " << back.x << ","
                              << back.y;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Monitors, RecordedClickRoundTripTest,
                         ::testing::Values(PrimaryMonitor{0, 0, 1920, 1080},
                                           PrimaryMonitor{640, 200, 1280, 720},
                                           PrimaryMonitor{1920, 0, 1366, 768},
                                           PrimaryMonitor{-1920, -1080, 3840, 2160},
                                           PrimaryMonitor{0, 0, 1, 1}, PrimaryMonitor{5, 7, 3, 3},
                                           PrimaryMonitor{0, 0, 7680, 4320}));

}  // namespace
}  // namespace tappadoo::x11
