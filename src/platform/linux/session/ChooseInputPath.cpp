#include "platform/linux/session/ChooseInputPath.h"

#include <QtGlobal>

#include <cstdlib>

#include "platform/linux/gnome/GnomeInputPath.h"
#include "platform/linux/kde/KdeInputPath.h"
#include "platform/linux/session/Session.h"
#include "platform/linux/x11/DisplayConnection.h"
#include "platform/linux/x11/X11InputPath.h"
#include "platform/linux/x11/XWaylandConsent.h"

namespace tappadoo::session {

namespace {

// One line per Wayland desktop with an input path of its own. Earlier lines win: a session that lists KDE and
// GNOME is GNOME's.
constexpr WaylandDesktop kWaylandDesktops[] = {
    {"GNOME", gnome::OpenGnomeInputPath},
    {"KDE", kde::OpenKdeInputPath},
};

class FallbackPath final : public InputPath {
public:
    FallbackPath(std::unique_ptr<InputPath> first, std::unique_ptr<InputPath> fallback)
        : m_fallback(std::move(fallback)), m_first(std::move(first)) {}

    IClickHook* Hook() override { return HookPath().Hook(); }
    IMouseInput* Mouse() override {
        return m_first && m_first->Mouse() ? m_first->Mouse() : m_fallback->Mouse();
    }
    IScreen* Screen() override {
        return m_first && m_first->Screen() ? m_first->Screen() : m_fallback->Screen();
    }
    qt::DevicePoint HookOrigin() const override { return HookPath().HookOrigin(); }
    double RootPixelsPerHookPixel() const override { return HookPath().RootPixelsPerHookPixel(); }

private:
    InputPath& HookPath() const { return m_first && m_first->Hook() ? *m_first : *m_fallback; }

    // Opened after X11's, the desktop's path goes first.
    std::unique_ptr<InputPath> m_fallback;
    std::unique_ptr<InputPath> m_first;
};

}  // namespace

std::span<const WaylandDesktop> WaylandDesktops() {
    return kWaylandDesktops;
}

Session ReadSession(const char* waylandDisplay, const char* sessionType, const char* currentDesktop,
                    std::span<const WaylandDesktop> desktops) {
    Session session;
    session.wayland = IsWaylandSession(waylandDisplay, sessionType);
    if (session.wayland) {
        for (const WaylandDesktop& desktop : desktops) {
            if (ListsDesktop(currentDesktop, desktop.name)) {
                session.desktop = &desktop;
                break;
            }
        }
    }
    return session;
}

std::optional<Session> PrepareSession(const SayLine& say) {
    Session session = ReadSession(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"),
                                  std::getenv("XDG_CURRENT_DESKTOP"), WaylandDesktops());
    if (session.wayland) {
        // The program's windows stay on XWayland: the own-window filter and the X11 path need them there.
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (session.desktop == nullptr) {
            session.notices.push_back(WaylandNotice());
            say(session.notices.back());
        }
    }
    // Qt aborts when it cannot reach the display; say it plainly instead.
    if (!x11::OpenDisplayConnection({})) {
        say(NoDisplayMessage(std::getenv("DISPLAY")));
        return std::nullopt;
    }
    return session;
}

OpenedInputPath OpenInputPath(const Session& session, const SayLine& say) {
    GatheredLines said(say);
    std::unique_ptr<InputPath> xwayland = x11::OpenX11InputPath();
    std::unique_ptr<InputPath> desktop =
        session.desktop != nullptr ? session.desktop->open(QDBusConnection::sessionBus(), said.Say())
                                   : nullptr;
    if (session.wayland && (desktop == nullptr || desktop->Mouse() == nullptr) &&
        x11::XWaylandAsksBeforeXTest()) {
        said.Say()(XWaylandConsentNotice());
    }
    std::vector<std::string> notices = session.notices;
    for (std::string& line : said.Take()) {
        notices.push_back(std::move(line));
    }
    return {FallBack(std::move(desktop), std::move(xwayland)), WindowNotice(notices)};
}

std::unique_ptr<InputPath> FallBack(std::unique_ptr<InputPath> first, std::unique_ptr<InputPath> fallback) {
    return std::make_unique<FallbackPath>(std::move(first), std::move(fallback));
}

}  // namespace tappadoo::session
