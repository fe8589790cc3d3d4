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

using MonitorsReply = XcbReply<xcb_randr_get_monitors_reply_t>;

// The primary monitor within `monitors`, else the first; null when there is none.
const xcb_randr_monitor_info_t* ChosenMonitor(const MonitorsReply& monitors) {
    if (!monitors || xcb_randr_get_monitors_monitors_length(monitors.get()) <= 0) {
        return nullptr;
    }
    xcb_randr_monitor_info_iterator_t it = xcb_randr_get_monitors_monitors_iterator(monitors.get());
    const xcb_randr_monitor_info_t* chosen = it.data;
    for (; it.rem > 0; xcb_randr_monitor_info_next(&it)) {
        if (it.data->primary != 0) {
            chosen = it.data;
            break;
        }
    }
    return chosen;
}

MonitorsReply MonitorsOf(xcb_connection_t* connection, const xcb_screen_t& screen) {
    if (!HasMonitors(connection)) {
        return MonitorsReply(nullptr);
    }
    return MonitorsReply(xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, screen.root, 1), nullptr));
}

}  // namespace

PrimaryMonitor PrimaryMonitorOf(xcb_connection_t* connection, const xcb_screen_t& screen) {
    const MonitorsReply monitors = MonitorsOf(connection, screen);
    const xcb_randr_monitor_info_t* chosen = ChosenMonitor(monitors);
    if (chosen == nullptr) {
        return WholeRoot(screen);
    }
    return {chosen->x, chosen->y, chosen->width, chosen->height};
}

std::string QueryPrimaryMonitorName(const std::string& displayName) {
    const XcbDisplay display = OpenXcbDisplay(displayName);
    if (!display) {
        return {};
    }
    xcb_connection_t* connection = display.connection.get();
    const MonitorsReply monitors = MonitorsOf(connection, *display.screen);
    const xcb_randr_monitor_info_t* chosen = ChosenMonitor(monitors);
    if (chosen == nullptr) {
        return {};
    }
    const XcbReply<xcb_get_atom_name_reply_t> name(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, chosen->name), nullptr));
    return name ? std::string(xcb_get_atom_name_name(name.get()),
                              static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())))
                : std::string();
}

std::optional<PrimaryMonitor> QueryPrimaryMonitor(const std::string& displayName) {
    const XcbDisplay display = OpenXcbDisplay(displayName);
    if (!display) {
        return std::nullopt;
    }
    return PrimaryMonitorOf(display.connection.get(), *display.screen);
}

}  // namespace tappadoo::x11
