#pragma once
// Which input path the program gets on this session, and in which order it falls back; the one place that
// knows the desktops. An X11 session gets the X11 path. A Wayland session gets the path of the first desktop
// in WaylandDesktops() that XDG_CURRENT_DESKTOP names, and XWayland's X11 path for every part that desktop
// does not give; another Wayland desktop gets XWayland's path alone, and says so.
#include <QDBusConnection>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/linux/session/InputPath.h"
#include "platform/linux/session/Say.h"

namespace tappadoo::session {

// A Wayland desktop with an input path of its own.
struct WaylandDesktop {
    const char* name;  // as XDG_CURRENT_DESKTOP lists it
    // Opens the desktop's path on the session bus, once the QApplication exists (on the UI thread). Null, or
    // null parts, for what the desktop does not give, each with its notice said.
    std::unique_ptr<InputPath> (*open)(QDBusConnection sessionBus, const SayLine& say);
};

// In the order they are looked for: a session that names two of them gets the first one's path.
std::span<const WaylandDesktop> WaylandDesktops();

struct Session {
    bool wayland = false;
    const WaylandDesktop* desktop = nullptr;  // null: X11's path alone
    std::vector<std::string> notices = {};    // what PrepareSession said this session lacks
};

// The session the environment variables describe (each null when not set), with `desktops` in their order.
Session ReadSession(const char* waylandDisplay, const char* sessionType, const char* currentDesktop,
                    std::span<const WaylandDesktop> desktops);

// Before the QApplication exists: reads the session from the environment; on Wayland keeps the program's
// windows on XWayland, where the own-window filter and the X11 path need them, and says so when no desktop
// path comes first; then makes sure the X display opens (Qt would abort). Nullopt, with the line said, when
// it does not.
std::optional<Session> PrepareSession(const SayLine& say);

struct OpenedInputPath {
    std::unique_ptr<InputPath> path;  // gives every part
    // What this session cannot do, for the program's window (WindowNotice of every notice said, at preparing
    // and at opening); empty where every part works.
    std::string notice;
};

// Once the QApplication exists: the input path the program runs with. On Wayland, playback through XWayland
// also says when XWayland asks the desktop first.
OpenedInputPath OpenInputPath(const Session& session, const SayLine& say);

// Each part from `first` when it gives it (the hook's origin with its hook), else from `fallback`, which
// gives every part. `first` may be null.
std::unique_ptr<InputPath> FallBack(std::unique_ptr<InputPath> first, std::unique_ptr<InputPath> fallback);

}  // namespace tappadoo::session
