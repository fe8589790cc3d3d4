#pragma once
// The text of the KWin script the program writes at each start of a recording (generated from the script in
// src/platform/linux/kde/kwin/script), with a placeholder for the program's process id.

namespace tappadoo::kde {

extern const char kCaptureScriptTemplate[];

}  // namespace tappadoo::kde
