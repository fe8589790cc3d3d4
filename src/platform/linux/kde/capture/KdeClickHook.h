#pragma once
// The global click hook on a KDE Plasma Wayland session: Tappadoo's KWin effect sees every press, KWin's
// script for this program hands it over D-Bus to this program only. Both are loaded into KWin while recording
// and unloaded after.
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QRect>

#include <functional>
#include <memory>
#include <string>

#include "platform/Input.h"
#include "platform/linux/session/Say.h"

namespace tappadoo::kde {

class CaptureReceiver;
class HelperWindow;
class KWinParts;

class KdeClickHook final : public IClickHook {
public:
    // Construct, use and destroy on the UI thread; reports are received there. `bus` is the connection that
    // owns org.tappadoo.Tappadoo. `primaryMonitor` gives the primary monitor's rectangle in KWin's logical
    // pixels; it is asked at each start.
    KdeClickHook(QDBusConnection bus, std::function<QRect()> primaryMonitor,
                 session::SayLine say = session::SayOnStderr);
    // Stops a capture still running (the program closes while recording).
    ~KdeClickHook() override;
    KdeClickHook(const KdeClickHook&) = delete;
    KdeClickHook& operator=(const KdeClickHook&) = delete;

    // Non-zero once KWin relays presses: each press of the left or right button is posted to `notify` as
    // WM_HOOK_LCLICK / WM_HOOK_RCLICK with its position relative to the primary monitor's corner (as it was
    // at this start), signed 32-bit in wParam / lParam. 0, with the reason said, when a step fails. While
    // running, a second call only changes where reports go.
    int HookStart(IWindow& notify, int option) override;
    // Unloads KWin's parts and closes the helper window; no report is posted after this returns.
    void HookStop() override;

private:
    void OnPressed(int button, int x, int y);
    void OnKWinOwnerChanged(const QString& owner);
    bool Start(std::string* error);

    QDBusConnection m_bus;
    std::function<QRect()> m_primaryMonitor;
    session::SayLine m_say;
    std::unique_ptr<CaptureReceiver> m_receiver;
    std::unique_ptr<QDBusServiceWatcher> m_ownerWatch;
    std::unique_ptr<KWinParts> m_parts;
    std::unique_ptr<HelperWindow> m_window;
    bool m_registered = false;    // m_receiver is on the bus
    IWindow* m_notify = nullptr;  // non-null while capturing
    QRect m_primary;
};

}  // namespace tappadoo::kde
