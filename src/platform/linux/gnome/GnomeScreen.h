#pragma once
// The primary screen's size on a GNOME Wayland session, as the program's GNOME Shell extension gives it.
#include <QDBusConnection>

#include <mutex>
#include <optional>

#include "platform/Shell.h"
#include "platform/linux/gnome/ShellBus.h"

namespace tappadoo::gnome {

// The shell's primary monitor in stage pixels as mutter gives it to any program of the session.
std::optional<Monitor> MutterPrimaryMonitor(const QDBusConnection& connection);

class GnomeScreen final : public IScreen {
public:
    // `known`: the monitor found at start, used until the shell gives another one.
    GnomeScreen(ShellBus bus, Monitor known) : m_bus(std::move(bus)), m_known(known) {}

    // Asked afresh each time, as monitors come and go while the program runs: of the extension, or of mutter
    // while the extension refuses this program. While the shell does not answer (restarting), the last size
    // it gave stays: recorded positions keep their scale.
    ScreenSize PrimaryScreenSize() const override;
    // The primary monitor in stage coordinates, asked afresh the same way.
    Monitor PrimaryMonitor() const;

private:
    ShellBus m_bus;
    mutable std::mutex m_mutex;
    mutable Monitor m_known;
};

}  // namespace tappadoo::gnome
