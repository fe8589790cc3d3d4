#pragma once
// Dialog units to pixels, the way Windows lays out a dialog template: the dialog font's average character
// width and height (its base units) give four horizontal and eight vertical dialog units.
#include <vector>

#include "platform/linux/qt/ResourceScript.h"

namespace tappadoo::qt {

struct BaseUnits {
    int x = 0;  // pixels per 4 horizontal dialog units
    int y = 0;  // pixels per 8 vertical dialog units
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool operator==(const PixelRect&) const = default;
};

// number * numerator / denominator without overflow inside, rounded half away from zero (Windows' MulDiv);
// -1 for a zero denominator or a result beyond int.
int MulDiv(int number, int numerator, int denominator);

// Base units of a font from the width of the 52 letters "A".."Z" "a".."z" and its character height
// (ascent + descent). Windows rounds the average width of the letters to a whole pixel.
BaseUnits BaseUnitsOf(int alphabetWidth, int characterHeight);

// Position and size convert separately, as Windows converts them when it creates a dialog's controls.
PixelRect ToPixels(const DialogUnitRect& rect, BaseUnits units);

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

}  // namespace tappadoo::qt
