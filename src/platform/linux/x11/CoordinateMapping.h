#pragma once
// Conversions between root-window pixels and the positions the core works with. Pure arithmetic, so that the
// exact pixels are checked without an X server.
#include "platform/linux/x11/PrimaryMonitor.h"

namespace tappadoo::x11 {

struct Position {
    int x = 0;
    int y = 0;
};

// Root pixels as the core's click reports carry them: relative to the primary monitor's top-left corner, so
// a click on a monitor to its left or above it is negative, as on Windows.
Position RootToPrimaryRelative(int rootX, int rootY, const PrimaryMonitor& monitor);

// The pixel an absolute move with normalised value n reaches, as Windows maps it: origin + floor(n * extent /
// 65536), so 0 is the first pixel and 65535 the last for any extent. Values outside 0..65535 land outside the
// monitor as they would on Windows; the result is only clamped to the 16-bit range X coordinates have.
int NormalisedToRootPixel(int normalised, int origin, int extent);
Position NormalisedToRoot(int normalisedX, int normalisedY, const PrimaryMonitor& monitor);

}  // namespace tappadoo::x11
