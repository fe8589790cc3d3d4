#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <limits>
#include <string>

#include "events/EventTexts.h"

namespace tappadoo {
namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(FormatElapsed, ShowsTheTimeOfDayOfTheTicks) {
    const struct {
        std::int64_t ticks;
        const wchar_t* text;
    } cases[] = {
        {0, L"00:00:00.000"},
        {9'999, L"00:00:00.000"},  // below a millisecond: cut off, not rounded
        {10'000, L"00:00:00.001"},
        {12'345'678, L"00:00:01.234"},
        {36'000'000'000, L"01:00:00.000"},
        {863'999'999'999, L"23:59:59.999"},
        {864'000'000'000, L"00:00:00.000"},  // 24 hours: the date part is dropped
        {864'000'000'000 + 36'000'000'000 + 12'345'678, L"01:00:01.234"},
        {kInt64Max, L"02:48:05.477"},  // the last file time: 14 September 30828, 02:48:05.4775807
        {-1, L"--:--:--.---"},
        {kInt64Min, L"--:--:--.---"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatElapsed(c.ticks), c.text) << c.ticks;
    }
}

TEST(FormatEventType, NamesTheThreeTypesAndLeavesOthersEmpty) {
    const struct {
        int type;
        const wchar_t* text;
    } cases[] = {
        {0, L"LeftClick "}, {1, L"RightClick"}, {2, L"End"}, {3, L""}, {7, L""}, {-1, L""}, {kIntMax, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatEventType(c.type), c.text) << c.type;
    }
}

TEST(ScreenScale, FactorsAreSinglePrecisionQuotients) {
    const ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    EXPECT_EQ(scale.m_fScaleX, 65535.0f / 1920.0f);
    EXPECT_EQ(scale.m_fScaleY, 65535.0f / 1080.0f);
    EXPECT_EQ(scale.width, 1920);
    EXPECT_EQ(scale.height, 1080);
}

TEST(ScreenScale, EmptyOrNegativeScreenCountsAsOnePixel) {
    const ScreenScale scale = ScreenScale::ForScreen(0, -5);
    EXPECT_EQ(scale.width, 1);
    EXPECT_EQ(scale.height, 1);
    EXPECT_EQ(scale.m_fScaleX, 65535.0f);
    EXPECT_EQ(scale.m_fScaleY, 65535.0f);
    EXPECT_EQ(FormatScreenX(65535, scale), L"    1");
}

TEST(FormatScreen, DividesByTheFactorAndRoundsDown) {
    const ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    const struct {
        int x;
        int y;
        const wchar_t* textX;
        const wchar_t* textY;
    } cases[] = {
        {3413, 12136, L"   99", L"  199"},
        {65500, 65474, L" 1918", L" 1078"},
        {0, 0, L"    0", L"    0"},
        {65535, 65535, L" 1920", L" 1080"},
        // Left of or above the primary screen: the pixel the value plays on, as to the right and below.
        {-3413, -12136, L" -100", L" -200"},
        {-1, -1, L"   -1", L"   -1"},
        // Clicks at root x 500 and 100 with the primary monitor at +1920; one row and 1080 rows above it.
        {-48453, -31, L"-1420", L"   -1"},
        {-62106, -65506, L"-1820", L"-1080"},
        {kIntMax, kIntMax, L"62915520", L"35389980"},  // wider than five characters: not cut
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatScreenX(c.x, scale), c.textX) << c.x;
        EXPECT_EQ(FormatScreenY(c.y, scale), c.textY) << c.y;
    }
}

TEST(FormatScreen, SaturatesWhereTheQuotientLeavesTheIntRange) {
    // A tiny factor makes the quotient far larger than an int; the conversion must not be undefined.
    const ScreenScale huge = ScreenScale::ForScreen(kIntMax, kIntMax);
    EXPECT_EQ(FormatScreenX(kIntMax, huge), L"2147483647");
    EXPECT_EQ(FormatScreenY(kIntMin, huge), L"-2147483648");
}

std::wstring Printf5d(int value) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%5d", value);
    return text;
}

// Replay puts normalised n on pixel floor(n * W / 65536), the mapping of absolute mouse input.
std::int64_t ReplayPixel(int normalised, int extent) {
    const std::int64_t scaled = std::int64_t{normalised} * extent;
    return scaled >= 0 ? scaled / 65536 : -((-scaled + 65535) / 65536);
}

TEST(PixelToNormalised, EveryPixelOfTheScreenIsShownAndReplayedWhereItWasClicked) {
    const ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    for (int x = 0; x < 1920; ++x) {
        const int n = PixelToNormalised(x, 1920);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 65535);
        ASSERT_EQ(FormatScreenX(n, scale), Printf5d(x)) << "column " << x;
        ASSERT_EQ(ReplayPixel(n, 1920), x) << "column " << x;
    }
    for (int y = 0; y < 1080; ++y) {
        const int n = PixelToNormalised(y, 1080);
        ASSERT_EQ(FormatScreenY(n, scale), Printf5d(y)) << "row " << y;
        ASSERT_EQ(ReplayPixel(n, 1080), y) << "row " << y;
    }
}

TEST(PixelToNormalised, PixelsLeftOfThePrimaryScreenAreReplayedWhereTheyWereClicked) {
    // Negative pixels need a real floor; truncation would move them one pixel to the right.
    for (int x = -1920; x < 0; ++x) {
        ASSERT_EQ(ReplayPixel(PixelToNormalised(x, 1920), 1920), x) << "column " << x;
    }
    EXPECT_EQ(PixelToNormalised(-1, 1920), -18);
}

// Monitors left of, above, right of and below the primary one, two screens wide each way, on primary screens
// of common sizes (and odd ones): every pixel is listed as the pixel it was clicked on and is played on.
TEST(PixelToNormalised, EveryPixelAroundThePrimaryScreenIsShownWhereItWasClicked) {
    for (const int extent : {1920, 1080, 1366, 768, 2560, 1440, 3840, 2160, 1280, 800, 1, 3, 7}) {
        const ScreenScale scale = ScreenScale::ForScreen(extent, extent);
        for (int pixel = -2 * extent; pixel < 3 * extent; ++pixel) {
            const int n = PixelToNormalised(pixel, extent);
            ASSERT_EQ(FormatScreenX(n, scale), Printf5d(pixel)) << "pixel " << pixel << " of " << extent;
            ASSERT_EQ(FormatScreenY(n, scale), Printf5d(pixel)) << "pixel " << pixel << " of " << extent;
            ASSERT_EQ(ReplayPixel(n, extent), pixel) << "pixel " << pixel << " of " << extent;
        }
    }
}

TEST(PixelToNormalised, SaturatesAndToleratesAnEmptyExtent) {
    EXPECT_EQ(PixelToNormalised(kIntMax, 1), kIntMax);
    EXPECT_EQ(PixelToNormalised(kIntMin, 1), kIntMin);
    EXPECT_EQ(PixelToNormalised(0, 0), 32768);  // one pixel wide: its centre
    EXPECT_EQ(PixelToNormalised(0, -7), 32768);
}

}  // namespace
}  // namespace tappadoo
