#pragma once
// Ending another client's RECORD context from outside, as the server does when it ends a recording on its
// own.
#include <string>

namespace tappadoo::x11::testing {

// Disables every RECORD context on the display, whichever client made it; the number disabled, or -1 when
// the display or RECORD is missing. The ids tried are the first few of every client (its resource base and
// the next ones), where a client that makes one context has it.
int DisableEveryRecordingContext(const std::string& displayName);

}  // namespace tappadoo::x11::testing
