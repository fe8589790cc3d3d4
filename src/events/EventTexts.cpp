#include "events/EventTexts.h"

#include <cmath>
#include <limits>
#include <string>

namespace tappadoo {

namespace {

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kMillisecondsPerDay = 24LL * 60 * 60 * 1000;

// "%0*d" / "%*d" of a value: right-aligned in `width` characters, padded with `fill`.
std::wstring PadLeft(long long value, std::size_t width, wchar_t fill) {
    std::wstring digits = std::to_wstring(value);
    if (digits.size() >= width) {
        return digits;
    }
    return std::wstring(width - digits.size(), fill) + digits;
}

// Rounding down that stays defined for values beyond the int range (and NaN).
int FloorToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    if (value < -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(std::floor(value));
}

// Down, not toward zero: a pixel left of or above the primary screen's corner spans the quotients from its
// number up to the next one, as a pixel right of or below it does, and playback lands there too. For
// positions at or after the corner the two are the same, so rows of older files read as they always did.
std::wstring FormatScreen(int normalised, float factor) {
    return PadLeft(FloorToInt(static_cast<float>(normalised) / factor), 5, L' ');
}

// Floor division for a positive divisor.
std::int64_t FloorDiv(std::int64_t numerator, std::int64_t divisor) {
    std::int64_t quotient = numerator / divisor;
    if (numerator % divisor != 0 && numerator < 0) {
        --quotient;
    }
    return quotient;
}

}  // namespace

ScreenScale ScreenScale::ForScreen(int widthPixels, int heightPixels) {
    // A zero or negative size would give an infinite or negative factor; one pixel is the smallest screen.
    ScreenScale scale;
    scale.width = widthPixels < 1 ? 1 : widthPixels;
    scale.height = heightPixels < 1 ? 1 : heightPixels;
    scale.m_fScaleX = 65535.0f / static_cast<float>(scale.width);
    scale.m_fScaleY = 65535.0f / static_cast<float>(scale.height);
    return scale;
}

std::wstring FormatElapsed(std::int64_t ticks) {
    // Read as a file time the value is a moment after 1 January 1601, 00:00; only its time of day is shown.
    // Days there have no leap seconds, so the time of day is the remainder of a plain division.
    if (ticks < 0) {
        return L"--:--:--.---";
    }
    const std::int64_t msOfDay = (ticks / kTicksPerMillisecond) % kMillisecondsPerDay;
    const std::int64_t hours = msOfDay / 3'600'000;
    const std::int64_t minutes = msOfDay / 60'000 % 60;
    const std::int64_t seconds = msOfDay / 1000 % 60;
    const std::int64_t millis = msOfDay % 1000;
    return PadLeft(hours, 2, L'0') + L':' + PadLeft(minutes, 2, L'0') + L':' + PadLeft(seconds, 2, L'0') +
           L'.' + PadLeft(millis, 3, L'0');
}

std::wstring FormatEventType(int type) {
    switch (type) {
        case 0:
            return L"LeftClick ";
        case 1:
            return L"RightClick";
        case 2:
            return L"End";
        default:
            return L"";
    }
}

std::wstring FormatScreenX(int x, const ScreenScale& scale) {
    return FormatScreen(x, scale.m_fScaleX);
}

std::wstring FormatScreenY(int y, const ScreenScale& scale) {
    return FormatScreen(y, scale.m_fScaleY);
}

int PixelToNormalised(std::int32_t pixel, int extentPixels) {
    const std::int64_t extent = extentPixels < 1 ? 1 : extentPixels;
    const std::int64_t value = FloorDiv((2 * static_cast<std::int64_t>(pixel) + 1) * 65536, 2 * extent);
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

std::int64_t NormalisedToPixel(int normalised, int extentPixels) {
    const std::int64_t extent = extentPixels < 1 ? 1 : extentPixels;
    return FloorDiv(static_cast<std::int64_t>(normalised) * extent, 65536);
}

}  // namespace tappadoo
