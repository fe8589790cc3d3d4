#include "platform/linux/qt/DialogUnits.h"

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

}  // namespace tappadoo::qt
