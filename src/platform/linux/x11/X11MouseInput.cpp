#include "platform/linux/x11/X11MouseInput.h"

#include <X11/extensions/XTest.h>

#include <utility>

#include "platform/linux/x11/CoordinateMapping.h"
#include "platform/linux/x11/DisplayConnection.h"
#include "platform/linux/x11/MonitorQuery.h"

namespace tappadoo::x11 {
namespace {

// Windows' mouse-input flag bits, of which the core's flag values are made.
constexpr std::uint32_t kMoveBit = 0x0001;
constexpr std::uint32_t kAbsoluteBit = 0x8000;

constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kRightButton = 3;

// The calling thread's connection. A failed open is remembered, so a thread without a display does not retry
// for every event.
struct ThreadConnection {
    std::string displayName;
    bool opened = false;
    DisplayConnection display;
    PrimaryMonitor monitor;

    Display* For(const std::string& name) {
        if (!opened || name != displayName) {
            displayName = name;
            opened = true;
            display = OpenDisplayConnection(name);
            int eventBase = 0;
            int errorBase = 0;
            int major = 0;
            int minor = 0;
            if (display && !XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor)) {
                display.reset();
            }
            if (display) {
                monitor = PrimaryMonitorOf(display.get());
            }
        }
        return display.get();
    }
};

thread_local ThreadConnection t_connection;

}  // namespace

X11MouseInput::X11MouseInput(std::string displayName) : m_displayName(std::move(displayName)) {}

void X11MouseInput::Send(std::uint32_t flags, int x, int y) {
    Display* display = t_connection.For(m_displayName);
    if (display == nullptr) {
        return;
    }
    // In the order Windows applies them within one input: the move first, then the buttons.
    if ((flags & kMoveBit) != 0 && (flags & kAbsoluteBit) != 0) {
        const Position target = NormalisedToRoot(x, y, t_connection.monitor);
        XTestFakeMotionEvent(display, DefaultScreen(display), target.x, target.y, CurrentTime);
    }
    const struct {
        std::uint32_t flag;
        unsigned int button;
        Bool press;
    } buttons[] = {{kMouseLeftDown, kLeftButton, True},
                   {kMouseLeftUp, kLeftButton, False},
                   {kMouseRightDown, kRightButton, True},
                   {kMouseRightUp, kRightButton, False}};
    for (const auto& b : buttons) {
        if ((flags & b.flag) != 0) {
            XTestFakeButtonEvent(display, b.button, b.press, CurrentTime);
        }
    }
    XFlush(display);
}

}  // namespace tappadoo::x11
