#include <xcb/randr.h>

#include "platform/linux/x11/MonitorQuery.h"
#include "platform/linux/x11/PrimaryMonitor.h"
#include "platform/linux/x11/XcbConnection.h"

namespace tappadoo::x11 {
namespace {

PrimaryMonitor WholeRoot(const xcb_screen_t& screen) {
    return {0, 0, screen.width_in_pixels, screen.height_in_pixels};
}

// Monitors arrived with RandR 1.5.
bool HasMonitors(xcb_connection_t* connection) {
    if (!HasExtension(connection, &xcb_randr_id)) {
        return false;
    }
    const XcbReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    return version &&
           (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 5));
}

}  // namespace

PrimaryMonitor PrimaryMonitorOf(xcb_connection_t* connection, const xcb_screen_t& screen) {
    if (!HasMonitors(connection)) {
        return WholeRoot(screen);
    }
    const XcbReply<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, screen.root, 1), nullptr));
    if (!monitors || xcb_randr_get_monitors_monitors_length(monitors.get()) <= 0) {
        return WholeRoot(screen);
    }
    xcb_randr_monitor_info_iterator_t it = xcb_randr_get_monitors_monitors_iterator(monitors.get());
    const xcb_randr_monitor_info_t* chosen = it.data;
    for (; it.rem > 0; xcb_randr_monitor_info_next(&it)) {
        if (it.data->primary != 0) {
            chosen = it.data;
            break;
        }
    }
    return {chosen->x, chosen->y, chosen->width, chosen->height};
}

std::optional<PrimaryMonitor> QueryPrimaryMonitor(const std::string& displayName) {
    const XcbDisplay display = OpenXcbDisplay(displayName);
    if (!display) {
        return std::nullopt;
    }
    return PrimaryMonitorOf(display.connection.get(), *display.screen);
}

}  // namespace tappadoo::x11
