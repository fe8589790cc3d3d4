#include "support/ClickTarget.h"

#include <X11/Xlib.h>
#include <poll.h>

namespace tappadoo::x11::testing {

ClickTarget::ClickTarget(int x, int y, int width, int height) {
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr) {
        return;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = ButtonPressMask | ExposureMask;
    m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(m_display, m_window);
    XEvent event{};
    XWindowEvent(m_display, m_window, ExposureMask, &event);  // mapped and viewable from here on
}

ClickTarget::~ClickTarget() {
    if (m_display != nullptr) {
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
}

bool ClickTarget::WaitForPress(unsigned int button, int x, int y, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
    XEvent event{};
    while (std::chrono::steady_clock::now() < deadline) {
        while (XCheckWindowEvent(m_display, m_window, ButtonPressMask, &event)) {
            if (event.xbutton.button == button && event.xbutton.x == x && event.xbutton.y == y) {
                return true;
            }
        }
        poll(&connection, 1, 20);
    }
    return false;
}

}  // namespace tappadoo::x11::testing
