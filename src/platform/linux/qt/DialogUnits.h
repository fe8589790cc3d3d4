#pragma once
// Dialog units to pixels, the way Windows lays out a dialog template: the dialog font's average character
// width and height (its base units) give four horizontal and eight vertical dialog units.
#include <vector>

#include "platform/linux/qt/ResourceScript.h"
#include "platform/portable/TextRoom.h"

namespace tappadoo::qt {

struct BaseUnits {
    int x = 0;  // pixels per 4 horizontal dialog units
    int y = 0;  // pixels per 8 vertical dialog units
};

using layout::PixelRect;

// number * numerator / denominator without overflow inside, rounded half away from zero (Windows' MulDiv);
// -1 for a zero denominator or a result beyond int.
int MulDiv(int number, int numerator, int denominator);

// Base units of a font from the width of the 52 letters "A".."Z" "a".."z" and its character height
// (ascent + descent). Windows rounds the average width of the letters to a whole pixel.
BaseUnits BaseUnitsOf(int alphabetWidth, int characterHeight);

// Position and size convert separately, as Windows converts them when it creates a dialog's controls.
PixelRect ToPixels(const DialogUnitRect& rect, BaseUnits units);

using layout::FitItem;
using layout::TextAnchor;
using layout::WidenToFit;

}  // namespace tappadoo::qt
