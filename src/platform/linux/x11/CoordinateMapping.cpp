#include "platform/linux/x11/CoordinateMapping.h"

#include <algorithm>
#include <cstdint>

#include "events/EventTexts.h"

namespace tappadoo::x11 {
namespace {

// X protocol coordinates are signed 16-bit.
constexpr std::int64_t kMinXCoordinate = -32768;
constexpr std::int64_t kMaxXCoordinate = 32767;

}  // namespace

Position RootToPrimaryRelative(int rootX, int rootY, const PrimaryMonitor& monitor) {
    return {rootX - monitor.x, rootY - monitor.y};
}

int NormalisedToRootPixel(int normalised, int origin, int extent) {
    const std::int64_t pixel = origin + NormalisedToPixel(normalised, extent);
    return static_cast<int>(std::clamp(pixel, kMinXCoordinate, kMaxXCoordinate));
}

Position NormalisedToRoot(int normalisedX, int normalisedY, const PrimaryMonitor& monitor) {
    return {NormalisedToRootPixel(normalisedX, monitor.x, monitor.width),
            NormalisedToRootPixel(normalisedY, monitor.y, monitor.height)};
}

}  // namespace tappadoo::x11
