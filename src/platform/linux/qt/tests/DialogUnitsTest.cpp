// Dialog units to pixels as Windows converts them, and the widening of labels whose text would be cut.
#include <gtest/gtest.h>

#include "platform/linux/qt/DialogUnits.h"

namespace tappadoo::qt {
namespace {

TEST(MulDiv, RoundsHalfAwayFromZero) {
    const struct {
        int number, numerator, denominator, result;
    } cases[] = {
        {14, 7, 4, 25},    // 24.5
        {29, 7, 4, 51},    // 50.75
        {19, 7, 4, 33},    // 33.25
        {10, 6, 4, 15},    // exact
        {-14, 7, 4, -25},  // -24.5
        {14, -7, 4, -25},
        {14, 7, -4, -25},
        {-14, -7, -4, -25},
        {0, 7, 4, 0},
        {1, 1, 0, -1},                   // no denominator
        {2000000000, 3, 4, 1500000000},  // no overflow inside
        {2000000000, 3, 2, -1},          // beyond int
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

TEST(BaseUnits, AverageOfTheFiftyTwoLettersRoundedAndTheCharacterHeight) {
    const struct {
        int alphabetWidth, height, x;
    } cases[] = {
        {366, 12, 7},  // 7.04
        {312, 12, 6},  // exactly 6
        {338, 12, 7},  // 6.5 rounds up
        {337, 12, 6},  // 6.48
        {385, 14, 7},
    };
    for (const auto& c : cases) {
        const BaseUnits units = BaseUnitsOf(c.alphabetWidth, c.height);
        EXPECT_EQ(units.x, c.x) << c.alphabetWidth;
        EXPECT_EQ(units.y, c.height);
    }
}

TEST(ToPixels, PositionAndSizeConvertSeparately) {
    const BaseUnits units{7, 13};
    const struct {
        DialogUnitRect rect;
        PixelRect pixels;
    } cases[] = {
        {{190, 18, 64, 16}, {333, 29, 112, 26}},  // Record
        {{14, 168, 29, 10}, {25, 273, 51, 16}},   // Repeat: 24.5, 273, 50.75, 16.25
        {{85, 166, 22, 14}, {149, 270, 39, 23}},  // Interval edit: 148.75, 269.75, 38.5, 22.75
        {{0, 0, 270, 196}, {0, 0, 473, 319}},     // the main window's client area
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToPixels(c.rect, units), c.pixels) << c.rect.x << "," << c.rect.y;
    }
}

class WidenToFitTest : public testing::Test {
protected:
    static FitItem Item(PixelRect rect, int needed, TextAnchor anchor, bool frame = false) {
        FitItem item;
        item.rect = rect;
        item.neededWidth = needed;
        item.anchor = anchor;
        item.isFrame = frame;
        return item;
    }
};

TEST_F(WidenToFitTest, GrowsAwayFromTheAnchorIntoFreeSpaceOnly) {
    const struct {
        const char* name;
        FitItem item;
        PixelRect expected;
    } cases[] = {
        {"fits already", Item({50, 10, 40, 10}, 40, TextAnchor::Left), {50, 10, 40, 10}},
        {"nothing to fit", Item({50, 10, 40, 10}, 0, TextAnchor::Left), {50, 10, 40, 10}},
        {"left text grows right", Item({50, 10, 40, 10}, 48, TextAnchor::Left), {50, 10, 48, 10}},
        {"right text grows left", Item({50, 10, 40, 10}, 48, TextAnchor::Right), {42, 10, 48, 10}},
        {"centred text grows both ways", Item({50, 10, 40, 10}, 48, TextAnchor::Center), {46, 10, 48, 10}},
        {"odd extra: the right side takes the rest",
         Item({50, 10, 40, 10}, 47, TextAnchor::Center),
         {47, 10, 47, 10}},
        // The neighbour on the right starts at 100: 10 free pixels.
        {"stops at the neighbour, then grows on the other side",
         Item({50, 10, 40, 10}, 60, TextAnchor::Left),
         {40, 10, 60, 10}},
        // Neighbour on the left ends at 20, on the right starts at 100: 30 + 10 free.
        {"as far as it can", Item({50, 10, 40, 10}, 100, TextAnchor::Center), {20, 10, 80, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FitItem> items{Item({0, 12, 20, 10}, 0, TextAnchor::Left),           // left neighbour
                                   c.item,                                               // the one under test
                                   Item({100, 5, 30, 10}, 0, TextAnchor::Left),          // right neighbour
                                   Item({0, 0, 200, 40}, 500, TextAnchor::Left, true)};  // frame: no obstacle
        WidenToFit(items, 200);
        EXPECT_EQ(items[1].rect, c.expected);
        EXPECT_EQ(items[0].rect, (PixelRect{0, 12, 20, 10}));
        EXPECT_EQ(items[2].rect, (PixelRect{100, 5, 30, 10}));
    }
}

TEST_F(WidenToFitTest, ControlsOnOtherRowsAndTheClientEdgeBound) {
    std::vector<FitItem> items{
        Item({10, 0, 30, 10}, 80, TextAnchor::Left),  // a control below is on other rows: up to the edge
        Item({45, 10, 30, 10}, 0, TextAnchor::Left),
    };
    WidenToFit(items, 70);
    EXPECT_EQ(items[0].rect, (PixelRect{0, 0, 70, 10}));
}

TEST_F(WidenToFitTest, LaterItemsSeeEarlierOnesWidened) {
    std::vector<FitItem> items{
        Item({0, 0, 20, 10}, 30, TextAnchor::Left),    // grows to 30
        Item({40, 0, 20, 10}, 40, TextAnchor::Right),  // may only grow left to 30
    };
    WidenToFit(items, 100);
    EXPECT_EQ(items[0].rect, (PixelRect{0, 0, 30, 10}));
    EXPECT_EQ(items[1].rect, (PixelRect{30, 0, 40, 10}));
}

}  // namespace
}  // namespace tappadoo::qt
