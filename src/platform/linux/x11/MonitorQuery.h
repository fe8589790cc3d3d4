#pragma once
// The primary monitor of a connection the caller already has.
#include <xcb/xcb.h>

#include "platform/linux/x11/PrimaryMonitor.h"

namespace tappadoo::x11 {

// See QueryPrimaryMonitor: RandR's primary monitor, else its first, else the screen's root window.
PrimaryMonitor PrimaryMonitorOf(xcb_connection_t* connection, const xcb_screen_t& screen);

}  // namespace tappadoo::x11
