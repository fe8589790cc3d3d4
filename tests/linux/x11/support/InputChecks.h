#pragma once
// Checks of X11MouseInput shared by the tests on both sessions.
#include <string>

namespace tappadoo::x11::testing {

// Sends every kind of input through X11MouseInput on `displayName` from a thread of its own, and expects that
// nothing stays open, during or after (no display, or no XTEST there).
void ExpectInputDoesNothing(const std::string& displayName);

}  // namespace tappadoo::x11::testing
