#pragma once
// Finding the X11 test session (scripts/x11/session.sh) a test program runs in.
#include <string>

namespace tappadoo::x11::testing {

// The display of the session: the one of the CTest run that started this program (the x11_session fixture,
// or the fixture's session called `name`), else the one TAPPADOO_X11_SESSION names (set by `session.sh env`).
// Empty when there is none: tests then fail rather than act on the user's own desktop.
std::string FindTestSessionDisplay(const std::string& name = {});

// Points DISPLAY at the session's display, for this program and every program it starts (xdotool, the
// observer). Returns that display, or empty (DISPLAY then unset) when there is no session.
std::string UseTestSessionDisplay(const std::string& name = {});

}  // namespace tappadoo::x11::testing
