#pragma once
// mutter's own account of the monitors (org.gnome.Mutter.DisplayConfig, which any program of the session may
// read): the shell's primary monitor in stage pixels while the user has not yet allowed this program to ask
// the extension. XWayland's root window cannot stand in for it where XWayland scales natively: it then has a
// whole multiple of the stage's pixels.
#include <QDBusConnection>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/gnome/ShellBus.h"

namespace tappadoo::gnome {

struct DisplayMode {
    int width = 0;
    int height = 0;
};

struct LogicalMonitor {
    int x = 0;  // in the layout's pixels
    int y = 0;
    double scale = 1.0;
    unsigned int transform = 0;  // 0 normal, 1 90°, 2 180°, 3 270°, 4–7 the same flipped
    bool primary = false;
    std::vector<std::string> connectors;  // the monitors it shows (several when mirrored)
};

struct DisplayState {
    std::map<std::string, DisplayMode> currentModes;  // connector -> the mode it runs in
    std::vector<LogicalMonitor> logicalMonitors;
    // mutter's layout mode 1: positions and sizes in logical pixels (the size divided by the scale);
    // otherwise (2, or a mutter that does not say) in the monitors' own pixels.
    bool logicalLayout = false;
};

// The primary logical monitor as the shell's stage has it; nothing when mutter names none.
std::optional<Monitor> PrimaryStageMonitor(const DisplayState& state);

// GetCurrentState, read; nothing when mutter does not answer in time or answers in another form.
std::optional<DisplayState> QueryDisplayState(const QDBusConnection& connection, int timeoutMs);

}  // namespace tappadoo::gnome
