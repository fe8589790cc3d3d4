#include "platform/linux/gnome/GnomeScreen.h"

namespace tappadoo::gnome {

Monitor GnomeScreen::PrimaryMonitor() const {
    const std::optional<Monitor> now = m_bus.PrimaryMonitor();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (now) {
        m_known = *now;
    }
    return m_known;
}

ScreenSize GnomeScreen::PrimaryScreenSize() const {
    const Monitor monitor = PrimaryMonitor();
    return {monitor.width, monitor.height};
}

}  // namespace tappadoo::gnome
