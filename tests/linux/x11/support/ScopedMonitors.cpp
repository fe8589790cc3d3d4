#include "support/ScopedMonitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace tappadoo::x11::testing {
namespace {

bool g_failed = false;

int NoteError(Display*, XErrorEvent*) {
    g_failed = true;
    return 0;
}

}  // namespace

ScopedMonitors::ScopedMonitors(const std::vector<MonitorDefinition>& monitors) {
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr) {
        return;
    }
    // A refused definition is an X error; the default handler would end the test program.
    g_failed = false;
    XErrorHandler previous = XSetErrorHandler(NoteError);
    const Window root = DefaultRootWindow(m_display);
    for (const MonitorDefinition& m : monitors) {
        const Atom name = XInternAtom(m_display, m.name.c_str(), False);
        XRRMonitorInfo* info = XRRAllocateMonitor(m_display, 0);
        info->name = name;
        info->primary = m.primary;
        info->automatic = False;
        info->x = m.x;
        info->y = m.y;
        info->width = m.width;
        info->height = m.height;
        info->mwidth = m.width / 4;  // about 100 dpi; only the pixel geometry matters here
        info->mheight = m.height / 4;
        XRRSetMonitor(m_display, root, info);
        XRRFreeMonitors(info);
        m_names.push_back(name);
    }
    XSync(m_display, False);
    XSetErrorHandler(previous);
    m_ok = !g_failed;
}

ScopedMonitors::~ScopedMonitors() {
    if (m_display == nullptr) {
        return;
    }
    XErrorHandler previous = XSetErrorHandler(NoteError);
    for (const Atom name : m_names) {
        XRRDeleteMonitor(m_display, DefaultRootWindow(m_display), name);
    }
    XSync(m_display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(m_display);
}

}  // namespace tappadoo::x11::testing
