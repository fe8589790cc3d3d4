#pragma once
// The input path of a GNOME Wayland session: click hook, mouse input and screen through the program's GNOME
// Shell extension, when it answers; otherwise the notice that says why not and what to do.
#include <QDBusConnection>

#include <memory>
#include <string>

#include "platform/linux/gnome/ShellProbe.h"
#include "platform/linux/session/InputPath.h"
#include "platform/linux/session/Say.h"

namespace tappadoo::gnome {

// The line said at start when the probe found no usable extension; empty when it did.
std::string NoticeFor(const ProbeResult& probe);

// Probes the extension on `connection` (the session bus; after the QApplication exists, on the UI thread).
// The extension gives every part or none: null, with the notice said, when it cannot be used.
std::unique_ptr<session::InputPath> OpenGnomeInputPath(QDBusConnection connection,
                                                       const session::SayLine& say);

}  // namespace tappadoo::gnome
