#pragma once
// The input path of an X11 session, and XWayland's on a Wayland session: click capture through RECORD, mouse
// input through XTEST and the primary monitor through RandR, on $DISPLAY. It gives every part, so every
// session falls back to it.
#include <memory>

#include "platform/linux/coordinates/ClickCoordinates.h"
#include "platform/linux/session/InputPath.h"

namespace tappadoo::x11 {

std::unique_ptr<session::InputPath> OpenX11InputPath();

// The primary monitor's corner in root-window pixels, where the click capture's reports start; 0, 0 when the
// display cannot be opened.
qt::DevicePoint PrimaryMonitorCorner();

}  // namespace tappadoo::x11
