#pragma once
// Finding the X11 test session (scripts/x11/session.sh) a test program runs in.
#include <memory>
#include <string>
#include <vector>

namespace tappadoo::x11::testing {

// The display of the session: the one of the CTest run that started this program (the x11_session fixture,
// or the fixture's session called `name`), else the one TAPPADOO_X11_SESSION names (set by `session.sh env`).
// Empty when there is none: tests then fail rather than act on the user's own desktop.
std::string FindTestSessionDisplay(const std::string& name = {});

// The folder of that session (as FindTestSessionDisplay finds it); empty when there is none.
std::string FindTestSessionFolder(const std::string& name = {});

// Ends the session's tray host and starts a new one (session.sh restart-tray), as when a desktop's panel
// restarts. Whether the new one runs.
bool RestartTestSessionTrayHost(const std::string& name = {});

// Points DISPLAY at the session's display, for this program and every program it starts (xdotool, the
// observer). Returns that display, or empty (DISPLAY then unset) when there is no session.
std::string UseTestSessionDisplay(const std::string& name = {});

// A session of its own (scripts/x11/session.sh in a fresh temporary folder) for a program run by hand outside
// any session, stopped again when this object goes.
class PrivateSession {
public:
    // `options`: those of `session.sh start`. Null when it did not start (the script says why on stderr).
    static std::unique_ptr<PrivateSession> Start(const std::vector<std::string>& options);
    ~PrivateSession();
    PrivateSession(const PrivateSession&) = delete;
    PrivateSession& operator=(const PrivateSession&) = delete;

    const std::string& display() const { return m_display; }
    // Ends its X server at once, as when the server crashes or its machine goes (session.sh kill-server).
    bool KillServer();

private:
    PrivateSession() = default;
    std::string m_folder;
    std::string m_display;
};

}  // namespace tappadoo::x11::testing
