#pragma once
// The primary monitor of a connection the caller already has.
#include <X11/Xlib.h>

#include "platform/linux/x11/PrimaryMonitor.h"

namespace tappadoo::x11 {

// See QueryPrimaryMonitor: RandR's primary monitor, else its first, else the default root window.
PrimaryMonitor PrimaryMonitorOf(Display* display);

}  // namespace tappadoo::x11
