#include "platform/linux/qt/DialogUnits.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace tappadoo::qt {

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude =
        (std::llabs(product) + std::llabs(denominator) / 2) / std::llabs(denominator);
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
        return -1;
    }
    return static_cast<int>(result);
}

BaseUnits BaseUnitsOf(int alphabetWidth, int characterHeight) {
    return {(alphabetWidth / 26 + 1) / 2, characterHeight};
}

PixelRect ToPixels(const DialogUnitRect& rect, BaseUnits units) {
    return {MulDiv(rect.x, units.x, 4), MulDiv(rect.y, units.y, 8), MulDiv(rect.width, units.x, 4),
            MulDiv(rect.height, units.y, 8)};
}

namespace {

bool SharesRows(const PixelRect& a, const PixelRect& b) {
    return a.y < b.Bottom() && b.y < a.Bottom();
}

// Free pixels to the left and to the right of `items[index]` before the nearest control on its rows.
std::pair<int, int> FreeSpace(const std::vector<FitItem>& items, std::size_t index, int clientWidth) {
    const PixelRect& self = items[index].rect;
    int left = self.x;
    int right = clientWidth - self.Right();
    for (std::size_t other = 0; other < items.size(); ++other) {
        const PixelRect& r = items[other].rect;
        if (other == index || items[other].isFrame || !SharesRows(self, r)) {
            continue;
        }
        if (r.Right() <= self.x) {
            left = std::min(left, self.x - r.Right());
        } else if (r.x >= self.Right()) {
            right = std::min(right, r.x - self.Right());
        }
    }
    return {std::max(left, 0), std::max(right, 0)};
}

}  // namespace

void WidenToFit(std::vector<FitItem>& items, int clientWidth) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        FitItem& item = items[i];
        const int missing = item.neededWidth - item.rect.width;
        if (missing <= 0) {
            continue;
        }
        const auto [freeLeft, freeRight] = FreeSpace(items, i, clientWidth);
        int growLeft = 0;
        int growRight = 0;
        switch (item.anchor) {
            case TextAnchor::Left:
                growRight = std::min(missing, freeRight);
                growLeft = std::min(missing - growRight, freeLeft);
                break;
            case TextAnchor::Right:
                growLeft = std::min(missing, freeLeft);
                growRight = std::min(missing - growLeft, freeRight);
                break;
            case TextAnchor::Center:
                growLeft = std::min(missing / 2, freeLeft);
                growRight = std::min(missing - growLeft, freeRight);
                growLeft = std::min(missing - growRight, freeLeft);
                break;
        }
        item.rect.x -= growLeft;
        item.rect.width += growLeft + growRight;
    }
}

}  // namespace tappadoo::qt
