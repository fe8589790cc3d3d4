#pragma once
// An xcb connection owned like any other handle. The capture and playback threads talk to the X server
// through xcb rather than Xlib: a connection that breaks only reports it (xcb_connection_has_error), where
// Xlib calls the process-wide I/O error handler, which exits the whole program from whichever thread met the
// break.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace tappadoo::x11 {

struct XcbDisconnector {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnector>;

// A reply or error xcb handed over: freed with free().
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

struct XcbDisplay {
    XcbConnection connection;
    xcb_screen_t* screen = nullptr;  // the display's default screen; lives as long as the connection

    explicit operator bool() const { return connection != nullptr; }
};

// Opens a connection of its own to `displayName` (empty: $DISPLAY). Empty when the display cannot be reached.
XcbDisplay OpenXcbDisplay(const std::string& displayName);

// Whether the server offers the extension, asked through the core protocol (cached per connection by xcb).
bool HasExtension(xcb_connection_t* connection, xcb_extension_t* extension);

}  // namespace tappadoo::x11
