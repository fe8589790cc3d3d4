#include "platform/portable/TextRoom.h"

#include <algorithm>
#include <utility>

namespace tappadoo::layout {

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

}  // namespace tappadoo::layout
