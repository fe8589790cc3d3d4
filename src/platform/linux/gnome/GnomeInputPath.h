#pragma once
// The input path of a GNOME Wayland session: click hook, mouse input and screen through the program's GNOME
// Shell extension, when it answers; otherwise the notice that says why not and what to do.
#include <QDBusConnection>

#include <memory>
#include <string>

#include "platform/linux/gnome/GnomeClickHook.h"
#include "platform/linux/gnome/GnomeMouseInput.h"
#include "platform/linux/gnome/GnomeScreen.h"
#include "platform/linux/gnome/ShellProbe.h"

namespace tappadoo::gnome {

struct GnomeInputPath {
    GnomeInputPath(const ShellBus& bus, Monitor primary) : hook(bus), mouse(bus), screen(bus, primary) {}

    GnomeClickHook hook;
    GnomeMouseInput mouse;
    GnomeScreen screen;
};

// The line said at start when the probe found no usable extension; empty when it did.
std::string NoticeFor(const ProbeResult& probe);

// Probes the extension on `connection` (the session bus; after the QApplication exists, on the UI thread).
// Null, with the notice said, when it cannot be used.
std::unique_ptr<GnomeInputPath> OpenGnomeInputPath(QDBusConnection connection, const session::SayLine& say);

}  // namespace tappadoo::gnome
