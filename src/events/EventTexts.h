#pragma once
// The cell texts of the event list.
#include <cstdint>
#include <string>

namespace tappadoo {

// Single-precision factors between pixels and normalised coordinates: 65535 / screen width and
// 65535 / screen height. Also keeps the screen size for the pixel-centre conversion of clicks.
struct ScreenScale {
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    int width = 1;
    int height = 1;

    static ScreenScale ForScreen(int widthPixels, int heightPixels);
};

// "%02d:%02d:%02d.%03d" of the time of day of `ticks` read as a file time (ticks since 1601), or
// "--:--:--.---" for values at or above 2^63.
std::wstring FormatElapsed(std::int64_t ticks);
// "LeftClick ", "RightClick", "End", or empty for other values.
std::wstring FormatEventType(int type);
// "%5d" of the stored coordinate divided by the factor in single precision, rounded down: the pixel the
// value is played on, also left of or above the primary screen.
std::wstring FormatScreenX(int x, const ScreenScale& scale);
std::wstring FormatScreenY(int y, const ScreenScale& scale);

// Normalised value of a clicked pixel: the centre of the pixel's span, floor((2p + 1) * 65536 / (2 * W)) for
// an extent of W pixels, so that absolute input of the value lands on the same pixel. Saturates at the int
// range; an extent below one pixel counts as one.
int PixelToNormalised(std::int32_t pixel, int extentPixels);
// The inverse, as absolute mouse input maps a normalised value: pixel floor(n * W / 65536) from the screen's
// first pixel, so 65535 reaches the last pixel for any extent and values outside 0..65535 land outside the
// screen. An extent below one pixel counts as one.
std::int64_t NormalisedToPixel(int normalised, int extentPixels);

}  // namespace tappadoo
