#include "platform/linux/kde/KdeInputPath.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QRect>

#include <cmath>
#include <mutex>

#include "platform/linux/kde/capture/KWinParts.h"
#include "platform/linux/kde/capture/KdeClickHook.h"
#include "platform/linux/kde/fake-input/FakeInputMouse.h"
#include "platform/linux/kde/fake-input/FakeInputProbe.h"
#include "platform/linux/kde/outputs/KWinOutputs.h"
#include "platform/linux/session/ProgramBusName.h"
#include "platform/linux/x11/PrimaryMonitor.h"

namespace tappadoo::kde {

namespace {

// The primary output in KWin's global logical pixels, where both of KWin's halves work: its effect reports
// them, its fake input takes them. XWayland's root window has them only at 100 %, so XWayland's primary
// monitor only names the output, and stands in for it when KWin does not list its outputs.
class KdeScreen final : public IScreen {
public:
    // Asked afresh each time (any thread), as outputs come and go and their scale changes while the program
    // runs.
    MonitorRect PrimaryOutput() const {
        const auto root = x11::QueryPrimaryMonitor();
        const std::optional<MonitorRect> logical =
            ChoosePrimaryOutput(QueryLogicalOutputs(), x11::QueryPrimaryMonitorName());
        std::lock_guard<std::mutex> lock(m_mutex);
        if (logical) {
            m_known = *logical;
        } else if (root) {
            m_known = MonitorRect{root->x, root->y, root->width, root->height};
        }
        return m_known;
    }
    ScreenSize PrimaryScreenSize() const override {
        const MonitorRect primary = PrimaryOutput();
        return {primary.width, primary.height};
    }
    // The program's windows are XWayland's, in root pixels: so many of them make one of KWin's.
    double RootPixelsPerLogicalPixel() const {
        const MonitorRect primary = PrimaryOutput();
        const auto root = x11::QueryPrimaryMonitor();
        return root && primary.width > 0 && root->width > 0 ? static_cast<double>(root->width) / primary.width
                                                            : 1.0;
    }

private:
    mutable std::mutex m_mutex;
    mutable MonitorRect m_known;  // the last one found: kept while neither KWin nor XWayland answers
};

// KWin's click capture when its effect is there; otherwise null, with the notice said (recording then goes
// through XWayland's RECORD). The program's bus name keeps it to one instance: another Tappadoo holding it
// keeps the recording to itself; a program that is not a Tappadoo holding it takes nothing (KWin's script
// calls this program's unique name).
std::unique_ptr<KdeClickHook> OpenHook(QDBusConnection bus, const KdeScreen& screen,
                                       const session::SayLine& say) {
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
    return std::make_unique<KdeClickHook>(
        bus,
        [&screen] {
            const MonitorRect primary = screen.PrimaryOutput();
            return QRect(primary.x, primary.y, primary.width, primary.height);
        },
        say);
}

// KWin's fake input when KWin offers it to this program; otherwise null, with the notice said (playback then
// goes through XWayland's XTEST).
std::unique_ptr<FakeInputMouse> OpenMouse(const KdeScreen& screen, const session::SayLine& say) {
    const FakeInputOffer offer = ProbeFakeInput();
    if (!offer.offered) {
        say(KdeFakeInputNotice(offer.reason));
        return nullptr;
    }
    return std::make_unique<FakeInputMouse>([&screen] { return screen.PrimaryOutput(); }, say);
}

class KdeInputPath final : public session::InputPath {
public:
    // `screen` outlives the parts that ask it.
    KdeInputPath(std::unique_ptr<KdeScreen> screen, const session::SayLine& say, QDBusConnection bus)
        : m_screen(std::move(screen)),
          m_hook(OpenHook(std::move(bus), *m_screen, say)),
          m_mouse(OpenMouse(*m_screen, say)) {}

    bool Empty() const { return !m_hook && !m_mouse; }

    IClickHook* Hook() override { return m_hook.get(); }
    IMouseInput* Mouse() override { return m_mouse.get(); }
    // Recorded positions are normalised over the screen in the hook's pixels: XWayland's when its RECORD
    // records instead.
    IScreen* Screen() override { return m_hook ? m_screen.get() : nullptr; }
    qt::DevicePoint HookOrigin() const override {
        const MonitorRect primary = m_screen->PrimaryOutput();
        const double scale = RootPixelsPerHookPixel();
        return qt::DevicePoint{static_cast<int>(std::lround(primary.x * scale)),
                               static_cast<int>(std::lround(primary.y * scale))};
    }
    double RootPixelsPerHookPixel() const override { return m_screen->RootPixelsPerLogicalPixel(); }

private:
    std::unique_ptr<KdeScreen> m_screen;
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
    auto path = std::make_unique<KdeInputPath>(std::make_unique<KdeScreen>(), say, std::move(bus));
    if (path->Empty()) {
        return nullptr;
    }
    return path;
}

}  // namespace tappadoo::kde
