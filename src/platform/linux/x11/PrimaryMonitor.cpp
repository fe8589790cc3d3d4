#include <X11/extensions/Xrandr.h>

#include <memory>

#include "platform/linux/x11/DisplayConnection.h"
#include "platform/linux/x11/MonitorQuery.h"
#include "platform/linux/x11/PrimaryMonitor.h"

namespace tappadoo::x11 {
namespace {

struct MonitorListDeleter {
    void operator()(XRRMonitorInfo* monitors) const { XRRFreeMonitors(monitors); }
};

PrimaryMonitor WholeRoot(Display* display) {
    const int screen = DefaultScreen(display);
    return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

// Monitors arrived with RandR 1.5. Asked through the core protocol first: libXrandr keeps a little memory for
// every connection it inspects on a server without RandR and never frees it.
bool HasMonitors(Display* display) {
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    if (!XQueryExtension(display, RANDR_NAME, &opcode, &eventBase, &errorBase)) {
        return false;
    }
    int major = 0;
    int minor = 0;
    return XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 5));
}

}  // namespace

PrimaryMonitor PrimaryMonitorOf(Display* display) {
    if (!HasMonitors(display)) {
        return WholeRoot(display);
    }
    int count = 0;
    const std::unique_ptr<XRRMonitorInfo, MonitorListDeleter> monitors(
        XRRGetMonitors(display, DefaultRootWindow(display), True, &count));
    if (!monitors || count <= 0) {
        return WholeRoot(display);
    }
    const XRRMonitorInfo* chosen = &monitors.get()[0];
    for (int i = 0; i < count; ++i) {
        if (monitors.get()[i].primary) {
            chosen = &monitors.get()[i];
            break;
        }
    }
    return {chosen->x, chosen->y, chosen->width, chosen->height};
}

std::optional<PrimaryMonitor> QueryPrimaryMonitor(const std::string& displayName) {
    const DisplayConnection display = OpenDisplayConnection(displayName);
    if (!display) {
        return std::nullopt;
    }
    return PrimaryMonitorOf(display.get());
}

}  // namespace tappadoo::x11
