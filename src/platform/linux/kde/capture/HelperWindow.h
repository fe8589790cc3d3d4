#pragma once
// The small window through which KWin's effect hands presses to KWin's script: a Wayland-native toplevel on a
// Wayland connection of its own (the program's Qt windows stay on XWayland), whose position only KWin knows.
// Its events are read on the UI thread when the connection's socket has some.
#include <memory>
#include <string>

namespace tappadoo::kde {

class HelperWindow {
public:
    // Connects to the compositor of WAYLAND_DISPLAY and shows a window with `caption`. Valid() tells whether
    // that worked; Error() says why not.
    explicit HelperWindow(const std::string& caption);
    ~HelperWindow();
    HelperWindow(const HelperWindow&) = delete;
    HelperWindow& operator=(const HelperWindow&) = delete;

    bool Valid() const;
    const std::string& Error() const;

    struct Connection;

private:
    std::unique_ptr<Connection> m_connection;
    std::string m_error;
};

}  // namespace tappadoo::kde
