#pragma once
// The input path of a KDE Plasma Wayland session: click capture through Tappadoo's KWin effect and script
// (capture/), mouse input through KWin's fake-input protocol (fake-input/), each when KWin gives it to this
// program; the primary screen is KWin's primary output in its logical pixels. A half KWin does not give is
// left to XWayland, with a notice that says why and what to do.
#include <QDBusConnection>

#include <memory>
#include <string>

#include "platform/linux/session/InputPath.h"
#include "platform/linux/session/Say.h"

namespace tappadoo::kde {

// The sentences said once at start for each half KWin does not give the program: recording (its KWin effect
// cannot be used) and playing (KWin does not offer its fake input). `reason`: what went wrong, in a few
// words.
std::string KdeCaptureNotice(const std::string& reason);
std::string KdeFakeInputNotice(const std::string& reason);
// When another instance of this Tappadoo (`holder`: its process) owns the program's bus name and records.
std::string KdeOtherTappadooNotice(const std::string& holder);

// Asks KWin for the click capture on `bus` (the session bus; after the QApplication exists, on the UI
// thread), then for its fake input. Null when KWin gives neither half; each missing half's notice is said.
std::unique_ptr<session::InputPath> OpenKdeInputPath(QDBusConnection bus, const session::SayLine& say);

}  // namespace tappadoo::kde
