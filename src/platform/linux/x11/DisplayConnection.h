#pragma once
// An Xlib connection owned like any other handle: closed when its owner goes away.
#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace tappadoo::x11 {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// Opens a connection of its own to `displayName` (empty: $DISPLAY); null when there is no such display.
// Each connection is used by one thread at a time, handed over only with a thread start or join.
DisplayConnection OpenDisplayConnection(const std::string& displayName);

}  // namespace tappadoo::x11
