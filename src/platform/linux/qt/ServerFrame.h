#pragma once
// A window's frame as the X server has it, in root-window pixels. On a scaled screen Qt keeps window
// geometry in device-independent pixels rounded from the server's, so scaling it back can be a pixel or two
// off the window the user clicks; the own-window filter needs the server's.
#include <QRect>
#include <QWidget>

#include <optional>

namespace tappadoo::qt {

// The frame of the top-level `window` (its client area with the window manager's _NET_FRAME_EXTENTS), or
// nullopt off X11 (Qt's offscreen platform) or while it has no native window.
std::optional<QRect> ServerFrameOf(const QWidget& window);

}  // namespace tappadoo::qt
