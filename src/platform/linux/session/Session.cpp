#include "platform/linux/session/Session.h"

namespace tappadoo::session {

bool IsWaylandSession(const char* waylandDisplay, const char* sessionType) {
    return (waylandDisplay != nullptr && *waylandDisplay != '\0') ||
           (sessionType != nullptr && std::string_view(sessionType) == "wayland");
}

bool ListsDesktop(const char* currentDesktop, std::string_view desktop) {
    if (currentDesktop == nullptr) {
        return false;
    }
    std::string_view rest(currentDesktop);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (rest.substr(0, colon) == desktop) {
            return true;
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

std::string WaylandNotice() {
    return "tappadoo: this is a Wayland session, so Tappadoo runs through XWayland and can record and play "
           "clicks only on X11 windows.";
}

std::string XWaylandConsentNotice() {
    return "tappadoo: Tappadoo plays clicks through XWayland, and this desktop asks before it lets them "
           "through "
           "(\"Allow Remote Interaction\"): allow it when asked, or the clicks wait until someone does.";
}

std::string NoDisplayMessage(const char* displayName) {
    if (displayName == nullptr || *displayName == '\0') {
        return "tappadoo: no X display to open (DISPLAY is not set); Tappadoo needs an X11 desktop or "
               "XWayland.";
    }
    return "tappadoo: cannot open the X display \"" + std::string(displayName) +
           "\"; Tappadoo needs an X11 desktop or XWayland.";
}

std::string DisplayLostMessage(const char* displayName) {
    const std::string name = displayName == nullptr ? std::string() : std::string(displayName);
    return "tappadoo: the connection to the X display" +
           (name.empty() ? std::string() : " \"" + name + "\"") +
           " broke (its X server ended or could no longer be reached); Tappadoo ends.";
}

}  // namespace tappadoo::session
