#include <gtest/gtest.h>

#include "platform/linux/gnome/StageCoordinates.h"

namespace tappadoo::gnome {
namespace {

TEST(StageCoordinates, NormalisedInputLandsOnThePixelFromThePrimaryMonitorsCorner) {
    const Monitor primary{1920, 200, 1280, 800};
    const struct {
        int nx;
        int ny;
        std::int64_t x;
        std::int64_t y;
    } cases[] = {
        {0, 0, 1920, 200},            // first pixel
        {65535, 65535, 3199, 999},    // last pixel
        {32768, 32768, 2560, 600},    // middle
        {-65536, -65536, 640, -600},  // outside, to the left and above, as on Windows
        {131072, 65536, 4480, 1000},  // outside, to the right and below
    };
    for (const auto& c : cases) {
        const StagePoint p = NormalisedToStage(c.nx, c.ny, primary);
        EXPECT_EQ(p.x, c.x) << c.nx;
        EXPECT_EQ(p.y, c.y) << c.ny;
    }
}

TEST(StageCoordinates, ReportsAreRelativeToThePrimaryMonitorsCorner) {
    const Monitor primary{1920, 200, 1280, 800};
    EXPECT_EQ(StageToPrimaryRelative(1920, 200, primary).x, 0);
    EXPECT_EQ(StageToPrimaryRelative(1920, 200, primary).y, 0);
    EXPECT_EQ(StageToPrimaryRelative(0, 0, primary).x, -1920);
    EXPECT_EQ(StageToPrimaryRelative(0, 0, primary).y, -200);
    EXPECT_EQ(StageToPrimaryRelative(3199, 999, primary).x, 1279);
    EXPECT_EQ(StageToPrimaryRelative(3199, 999, primary).y, 799);
}

}  // namespace
}  // namespace tappadoo::gnome
