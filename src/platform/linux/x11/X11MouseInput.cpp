#include "platform/linux/x11/X11MouseInput.h"

#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/linux/x11/CoordinateMapping.h"
#include "platform/linux/x11/MonitorQuery.h"
#include "platform/linux/x11/XcbConnection.h"

namespace tappadoo::x11 {
namespace {

// Windows' mouse-input flag bits, of which the core's flag values are made.
constexpr std::uint32_t kMoveBit = 0x0001;
constexpr std::uint32_t kAbsoluteBit = 0x8000;

constexpr std::uint8_t kLeftButton = 1;
constexpr std::uint8_t kRightButton = 3;

bool HasXTest(xcb_connection_t* connection) {
    if (!HasExtension(connection, &xcb_test_id)) {
        return false;
    }
    const XcbReply<xcb_test_get_version_reply_t> version(
        xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2), nullptr));
    return version != nullptr;
}

// The calling thread's connection. A failed open is remembered until the next playback, so a thread without a
// display does not retry for every event.
struct ThreadConnection {
    bool opened = false;
    std::string displayName;
    XcbDisplay display;
    PrimaryMonitor monitor;
    const char* problem = nullptr;  // why there is no connection

    void Open(const std::string& name) {
        opened = true;
        displayName = name;
        problem = nullptr;
        display = OpenXcbDisplay(name);
        if (!display) {
            problem = "the X display cannot be opened";
        } else if (!HasXTest(display.connection.get())) {
            display = {};
            problem = "the X server has no XTEST extension";
        } else {
            monitor = PrimaryMonitorOf(display.connection.get(), *display.screen);
        }
    }

    // Waits until the server has taken every event sent: a connection that closes at once can leave its
    // last events untaken.
    void Close() {
        if (display && xcb_connection_has_error(display.connection.get()) == 0) {
            xcb_connection_t* connection = display.connection.get();
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
        display = {};
        opened = false;
    }

    ThreadConnection() = default;
    ~ThreadConnection() { Close(); }
    ThreadConnection(const ThreadConnection&) = delete;
    ThreadConnection& operator=(const ThreadConnection&) = delete;
};

thread_local ThreadConnection t_connection;

}  // namespace

X11MouseInput::X11MouseInput(std::string displayName) : m_displayName(std::move(displayName)) {}

void X11MouseInput::BeginPlayback() {
    t_connection.Open(m_displayName);
    if (t_connection.problem != nullptr) {
        std::fprintf(stderr, "tappadoo: playback cannot send clicks: %s\n", t_connection.problem);
    }
}

void X11MouseInput::EndPlayback() {
    t_connection.Close();
}

void X11MouseInput::Send(std::uint32_t flags, int x, int y) {
    if (!t_connection.opened || t_connection.displayName != m_displayName) {
        t_connection.Open(m_displayName);
    }
    xcb_connection_t* connection = t_connection.display.connection.get();
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return;  // a server that went away takes nothing more; the program learns of it on its UI thread
    }
    const xcb_window_t root = t_connection.display.screen->root;
    // In the order Windows applies them within one input: the move first, then the buttons.
    if ((flags & kMoveBit) != 0 && (flags & kAbsoluteBit) != 0) {
        const Position target = NormalisedToRoot(x, y, t_connection.monitor);
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                            static_cast<std::int16_t>(target.x), static_cast<std::int16_t>(target.y),
                            XCB_NONE);
    }
    const struct {
        std::uint32_t flag;
        std::uint8_t button;
        std::uint8_t type;
    } buttons[] = {{kMouseLeftDown, kLeftButton, XCB_BUTTON_PRESS},
                   {kMouseLeftUp, kLeftButton, XCB_BUTTON_RELEASE},
                   {kMouseRightDown, kRightButton, XCB_BUTTON_PRESS},
                   {kMouseRightUp, kRightButton, XCB_BUTTON_RELEASE}};
    for (const auto& b : buttons) {
        if ((flags & b.flag) != 0) {
            xcb_test_fake_input(connection, b.type, b.button, XCB_CURRENT_TIME, root, 0, 0, XCB_NONE);
        }
    }
    xcb_flush(connection);
}

}  // namespace tappadoo::x11
