#include "platform/linux/kde/KdeInputPath.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QRect>

#include "platform/linux/kde/capture/KWinParts.h"
#include "platform/linux/kde/capture/KdeClickHook.h"
#include "platform/linux/kde/fake-input/FakeInputMouse.h"
#include "platform/linux/kde/fake-input/FakeInputProbe.h"
#include "platform/linux/session/ProgramBusName.h"
#include "platform/linux/x11/PrimaryMonitor.h"
#include "platform/linux/x11/X11InputPath.h"

namespace tappadoo::kde {

namespace {

// KWin's click capture when its effect is there; otherwise null, with the notice said (recording then goes
// through XWayland's RECORD). The program's bus name keeps it to one instance: another Tappadoo holding it
// keeps the recording to itself; a program that is not a Tappadoo holding it takes nothing (KWin's script
// calls this program's unique name).
std::unique_ptr<KdeClickHook> OpenHook(QDBusConnection bus, const session::SayLine& say) {
    if (!bus.isConnected()) {
        say(KdeCaptureNotice("no session bus: " + bus.lastError().message().toStdString()));
        return nullptr;
    }
    const session::ProgramNameClaim claim = session::ClaimProgramBusName(bus);
    switch (claim.outcome) {
        case session::ProgramNameClaim::Outcome::Claimed:
            break;
        case session::ProgramNameClaim::Outcome::HeldByAnother:
            say(session::NameHeldByAnotherNotice(claim.holder));
            break;
        case session::ProgramNameClaim::Outcome::OtherTappadoo:
            say(KdeOtherTappadooNotice(claim.holder));
            return nullptr;
        case session::ProgramNameClaim::Outcome::Failed:
            say(KdeCaptureNotice(std::string("the bus name ") + session::kProgramBusName +
                                 " cannot be claimed: " + claim.holder));
            return nullptr;
    }
    const std::string missing = ProbeKWinCapture(bus);
    if (!missing.empty()) {
        say(KdeCaptureNotice(missing));
        return nullptr;
    }
    // KWin's global space and XWayland's root window share their logical pixels.
    return std::make_unique<KdeClickHook>(
        bus,
        [] {
            const auto monitor = x11::QueryPrimaryMonitor();
            return monitor ? QRect(monitor->x, monitor->y, monitor->width, monitor->height) : QRect();
        },
        say);
}

// KWin's fake input when KWin offers it to this program; otherwise null, with the notice said (playback then
// goes through XWayland's XTEST).
std::unique_ptr<FakeInputMouse> OpenMouse(const session::SayLine& say) {
    const FakeInputOffer offer = ProbeFakeInput();
    if (!offer.offered) {
        say(KdeFakeInputNotice(offer.reason));
        return nullptr;
    }
    // XWayland's root window and KWin's global space share their logical pixels.
    return std::make_unique<FakeInputMouse>(
        [] {
            const auto monitor = x11::QueryPrimaryMonitor();
            return monitor ? MonitorRect{monitor->x, monitor->y, monitor->width, monitor->height}
                           : MonitorRect{};
        },
        say);
}

class KdeInputPath final : public session::InputPath {
public:
    KdeInputPath(std::unique_ptr<KdeClickHook> hook, std::unique_ptr<FakeInputMouse> mouse)
        : m_hook(std::move(hook)), m_mouse(std::move(mouse)) {}

    IClickHook* Hook() override { return m_hook.get(); }
    IMouseInput* Mouse() override { return m_mouse.get(); }
    // XWayland's: KWin's global space and XWayland's root window share their logical pixels.
    IScreen* Screen() override { return nullptr; }
    qt::DevicePoint HookOrigin() const override { return x11::PrimaryMonitorCorner(); }

private:
    std::unique_ptr<KdeClickHook> m_hook;
    std::unique_ptr<FakeInputMouse> m_mouse;
};

}  // namespace

std::string KdeCaptureNotice(const std::string& reason) {
    return "tappadoo: KWin cannot record clicks for Tappadoo (" + reason +
           "), so Tappadoo records clicks only on X11 windows. For every window: install Tappadoo's KWin "
           "effect (the tappadoo package puts it in /usr/share/kwin/effects, scripts/run.sh installs it for "
           "you), then log out and in again.";
}

std::string KdeOtherTappadooNotice(const std::string& holder) {
    return "tappadoo: another Tappadoo is running, " + holder + ", and owns " + session::kProgramBusName +
           ": it records the clicks of this session, so this Tappadoo records clicks only on X11 windows.";
}

std::string KdeFakeInputNotice(const std::string& reason) {
    return "tappadoo: KWin does not let Tappadoo make clicks (" + reason +
           "), so Tappadoo plays clicks only on X11 windows. For every window: the tappadoo package installs "
           "the desktop entry that lets /usr/bin/tappadoo make clicks, scripts/run.sh writes one for the "
           "program it built.";
}

std::unique_ptr<session::InputPath> OpenKdeInputPath(QDBusConnection bus, const session::SayLine& say) {
    std::unique_ptr<KdeClickHook> hook = OpenHook(std::move(bus), say);
    std::unique_ptr<FakeInputMouse> mouse = OpenMouse(say);
    if (!hook && !mouse) {
        return nullptr;
    }
    return std::make_unique<KdeInputPath>(std::move(hook), std::move(mouse));
}

}  // namespace tappadoo::kde
