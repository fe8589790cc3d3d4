#pragma once
// The monitor that plays the part of the Windows primary screen on an X display: recorded positions are
// relative to its top-left corner and normalised over its size. Plain ints in root-window pixels, so that
// callers need no X11 headers.
#include <optional>
#include <string>

namespace tappadoo::x11 {

struct PrimaryMonitor {
    int x = 0;  // top-left corner in the root window
    int y = 0;
    int width = 0;
    int height = 0;
};

// The RandR primary monitor; the first active monitor when none is marked primary; the whole root window when
// the server offers no monitors. Opens a short connection of its own to `displayName` (empty: $DISPLAY);
// nullopt when that display cannot be opened.
std::optional<PrimaryMonitor> QueryPrimaryMonitor(const std::string& displayName = {});

// The RandR name of the monitor QueryPrimaryMonitor gives (XWayland's: the compositor's output name); empty
// when it has none or the display cannot be opened.
std::string QueryPrimaryMonitorName(const std::string& displayName = {});

}  // namespace tappadoo::x11
