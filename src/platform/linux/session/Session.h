#pragma once
// What the program reads from the session before Qt starts, and what it says about its display then: Qt
// aborts without an X display, and on a Wayland session the program's windows go through XWayland, where
// without a desktop's own input path only X11 windows can be watched and clicked.
#include <string>
#include <string_view>

namespace tappadoo::session {

// A Wayland session: WAYLAND_DISPLAY is set, or the login session says so (XDG_SESSION_TYPE). Either argument
// may be null (variable not set).
bool IsWaylandSession(const char* waylandDisplay, const char* sessionType);

// XDG_CURRENT_DESKTOP (a colon-separated list of names, most specific first; null when not set) names
// `desktop`, exactly as written.
bool ListsDesktop(const char* currentDesktop, std::string_view desktop);

// The sentence said once at start on a Wayland session of a desktop without an input path of its own.
std::string WaylandNotice();

// The sentence said on a Wayland session whose clicks are played through XWayland's XTEST when XWayland asks
// the desktop before it plays them.
std::string XWaylandConsentNotice();

// The one line said when the X display cannot be opened; `displayName` null when DISPLAY is not set.
std::string NoDisplayMessage(const char* displayName);

// The one line said when the connection to the X display breaks while the program runs.
std::string DisplayLostMessage(const char* displayName);

}  // namespace tappadoo::session
