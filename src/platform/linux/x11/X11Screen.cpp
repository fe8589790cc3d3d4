#include "platform/linux/x11/X11Screen.h"

#include "platform/linux/x11/PrimaryMonitor.h"

namespace tappadoo::x11 {

ScreenSize X11Screen::PrimaryScreenSize() const {
    const std::optional<PrimaryMonitor> monitor = QueryPrimaryMonitor(m_displayName);
    if (!monitor) {
        return {};
    }
    return {monitor->width, monitor->height};
}

}  // namespace tappadoo::x11
