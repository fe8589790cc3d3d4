#include "platform/linux/gnome/GnomeScreen.h"

#include "platform/linux/gnome/MutterDisplayConfig.h"

namespace tappadoo::gnome {

std::optional<Monitor> MutterPrimaryMonitor(const QDBusConnection& connection) {
    const std::optional<DisplayState> state = QueryDisplayState(connection, ShellBus::kDefaultTimeoutMs);
    return state ? PrimaryStageMonitor(*state) : std::nullopt;
}

Monitor GnomeScreen::PrimaryMonitor() const {
    // Until the user allows this program the extension keeps even the monitors to itself; mutter tells them.
    std::optional<Monitor> now = m_bus.PrimaryMonitor();
    if (!now) {
        now = MutterPrimaryMonitor(m_bus.Connection());
    }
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
