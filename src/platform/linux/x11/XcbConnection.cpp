#include "platform/linux/x11/XcbConnection.h"

namespace tappadoo::x11 {

XcbDisplay OpenXcbDisplay(const std::string& displayName) {
    int screenNumber = 0;
    // xcb_connect never returns null: a failed connection is an object in the error state that must still be
    // disconnected.
    XcbConnection connection(xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber));
    if (!connection || xcb_connection_has_error(connection.get()) != 0) {
        return {};
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem <= 0) {
        return {};
    }
    XcbDisplay display;
    display.screen = screens.data;
    display.connection = std::move(connection);
    return display;
}

bool HasExtension(xcb_connection_t* connection, xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* reply = xcb_get_extension_data(connection, extension);
    return reply != nullptr && reply->present != 0;
}

}  // namespace tappadoo::x11
