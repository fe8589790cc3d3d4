#include "platform/linux/gnome/StageCoordinates.h"

#include "events/EventTexts.h"

namespace tappadoo::gnome {

StagePoint StageToPrimaryRelative(int x, int y, const Monitor& primary) {
    return {std::int64_t{x} - primary.x, std::int64_t{y} - primary.y};
}

StagePoint NormalisedToStage(int normalisedX, int normalisedY, const Monitor& primary) {
    return {primary.x + NormalisedToPixel(normalisedX, primary.width),
            primary.y + NormalisedToPixel(normalisedY, primary.height)};
}

}  // namespace tappadoo::gnome
