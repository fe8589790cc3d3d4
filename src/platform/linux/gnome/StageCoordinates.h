#pragma once
// Conversions between the shell's stage pixels and the positions the core works with, the same way the X11
// path converts root-window pixels: reports relative to the primary monitor's corner, normalised input mapped
// from that corner.
#include <cstdint>

#include "platform/linux/gnome/ShellBus.h"

namespace tappadoo::gnome {

struct StagePoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// A press at stage pixel (x, y) as the click hook reports it: a monitor left of or above the primary one
// gives negative values.
StagePoint StageToPrimaryRelative(int x, int y, const Monitor& primary);

// The stage pixel an absolute move with normalised values reaches: corner + floor(n * extent / 65536).
StagePoint NormalisedToStage(int normalisedX, int normalisedY, const Monitor& primary);

}  // namespace tappadoo::gnome
