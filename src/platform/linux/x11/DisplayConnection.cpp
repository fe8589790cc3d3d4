#include "platform/linux/x11/DisplayConnection.h"

#include <mutex>

namespace tappadoo::x11 {

DisplayConnection OpenDisplayConnection(const std::string& displayName) {
    // Connections are opened on several threads (UI, capture, playback) and Xlib keeps process-wide lists per
    // extension; its locks only exist once threads are enabled. libX11 1.8 does this on its own, older ones
    // need it before the first connection.
    static std::once_flag threadsEnabled;
    std::call_once(threadsEnabled, [] { XInitThreads(); });
    return DisplayConnection(XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str()));
}

}  // namespace tappadoo::x11
