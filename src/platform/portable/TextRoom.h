#pragma once
// Room for the texts of a dialog's controls: a template's sizes were chosen for one font at one resolution,
// and the font a front end actually gets may need more. Pixels throughout.
#include <vector>

namespace tappadoo::layout {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool operator==(const PixelRect&) const = default;
};

// How a control's text sits in it, which decides the side it grows to when the text needs more room.
enum class TextAnchor { Left, Center, Right };

struct FitItem {
    PixelRect rect;
    int neededWidth = 0;  // 0: nothing to fit
    TextAnchor anchor = TextAnchor::Left;
    bool isFrame = false;  // a group box: it encloses others and is never in their way
};

// Widens every item whose text needs more room than its template gives, into the free space beside it:
// never over another control that shares some of its rows, never out of [0, clientWidth). An item grows
// first away from its text's anchor (centred ones on both sides alike), then, if still short, on the other
// side. Items are widened in order, each seeing the others as already widened.
void WidenToFit(std::vector<FitItem>& items, int clientWidth);

}  // namespace tappadoo::layout
