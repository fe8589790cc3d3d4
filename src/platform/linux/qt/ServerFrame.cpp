#include "platform/linux/qt/ServerFrame.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tappadoo::qt {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Own(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

}  // namespace

std::optional<QRect> ServerFrameOf(const QWidget& window) {
    // Only Qt's xcb platform draws the windows on the server; the offscreen one may still hold a display.
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return std::nullopt;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const QWindow* native = window.windowHandle();
    if (x11 == nullptr || x11->connection() == nullptr || native == nullptr || native->handle() == nullptr) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(native->winId());
    const auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry) {
        return std::nullopt;
    }
    const auto corner = Own(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
    if (!corner) {
        return std::nullopt;
    }
    QRect frame(corner->dst_x, corner->dst_y, geometry->width, geometry->height);
    static const char kExtents[] = "_NET_FRAME_EXTENTS";
    const auto atom = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof(kExtents) - 1, kExtents), nullptr));
    if (atom && atom->atom != XCB_ATOM_NONE) {
        const auto extents = Own(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
            // left, right, top, bottom
            const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
            frame.adjust(-static_cast<int>(sides[0]), -static_cast<int>(sides[2]), static_cast<int>(sides[1]),
                         static_cast<int>(sides[3]));
        }
    }
    return frame;
}

}  // namespace tappadoo::qt
