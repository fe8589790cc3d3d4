#include "platform/linux/kde/capture/KdeClickHook.h"

#include <QDBusConnectionInterface>

#include <unistd.h>

#include <cstdint>

#include "kwin/KWinRelay.h"
#include "platform/linux/kde/capture/CaptureReceiver.h"
#include "platform/linux/kde/capture/HelperWindow.h"
#include "platform/linux/kde/capture/KWinParts.h"

namespace tappadoo::kde {
namespace {

// The same 32-bit signed reading the Windows hook's reports have, so negative positions survive.
WParam ReportCoordinate(std::int64_t value) {
    return static_cast<WParam>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}

}  // namespace

KdeClickHook::KdeClickHook(QDBusConnection bus, std::function<QRect()> primaryMonitor, session::SayLine say)
    : m_bus(std::move(bus)),
      m_primaryMonitor(std::move(primaryMonitor)),
      m_say(std::move(say)),
      m_receiver(
          std::make_unique<CaptureReceiver>([this](int button, int x, int y) { OnPressed(button, x, y); })) {}

KdeClickHook::~KdeClickHook() {
    HookStop();
    if (m_registered) {
        m_bus.unregisterObject(QString::fromLatin1(kCapturePath));
    }
}

bool KdeClickHook::Start(std::string* error) {
    if (!m_bus.isConnected()) {
        *error = "the session bus is not connected";
        return false;
    }
    if (!m_registered) {
        m_registered = m_bus.registerVirtualObject(QString::fromLatin1(kCapturePath), m_receiver.get(),
                                                   QDBusConnection::SingleNode);
        if (!m_registered) {
            *error = std::string("cannot offer ") + kCapturePath + " on the session bus";
            return false;
        }
    }
    const QString kwin = QString::fromLatin1(kKWinService);
    if (!m_ownerWatch) {
        m_ownerWatch =
            std::make_unique<QDBusServiceWatcher>(kwin, m_bus, QDBusServiceWatcher::WatchForOwnerChange);
        QObject::connect(
            m_ownerWatch.get(), &QDBusServiceWatcher::serviceOwnerChanged, m_receiver.get(),
            [this](const QString&, const QString&, const QString& owner) { OnKWinOwnerChanged(owner); });
    }
    // Only KWin's own connection may report presses: no other client of the bus can make clicks up.
    const QString owner = m_bus.interface()->serviceOwner(kwin).value();
    if (owner.isEmpty()) {
        *error = "KWin is not on the session bus";
        return false;
    }
    m_receiver->SetTrustedSender(owner);
    std::string folderError;
    const QString folder = PrivateScriptFolder(&folderError);
    if (folder.isEmpty()) {
        *error = folderError;
        return false;
    }
    const long long pid = getpid();
    if (!m_parts || m_parts->Folder() != folder) {
        m_parts = std::make_unique<KWinParts>(m_bus, folder);
    }
    if (!m_parts->Load(pid, error)) {
        return false;
    }
    // Shown once KWin runs the parts: the script takes it as it appears.
    auto window = std::make_unique<HelperWindow>(m_parts->HelperCaption().toStdString());
    if (!window->Valid()) {
        *error = "no helper window: " + window->Error();
        m_parts->Unload();
        return false;
    }
    m_window = std::move(window);
    m_primary = m_primaryMonitor();
    return true;
}

int KdeClickHook::HookStart(IWindow& notify, int /*option*/) {
    if (m_notify != nullptr) {
        m_notify = &notify;
        return 1;
    }
    std::string error;
    if (!Start(&error)) {
        m_say("tappadoo: KWin cannot record clicks for Tappadoo: " + error);
        return 0;
    }
    m_notify = &notify;
    return 1;
}

void KdeClickHook::HookStop() {
    if (m_notify == nullptr) {
        return;
    }
    m_notify = nullptr;
    if (m_parts) {
        m_parts->Unload();
    }
    m_window.reset();
}

void KdeClickHook::OnPressed(int button, int x, int y) {
    if (m_notify == nullptr || (button != kLeftButton && button != kRightButton)) {
        return;
    }
    const std::int64_t relativeX = std::int64_t{x} - m_primary.x();
    const std::int64_t relativeY = std::int64_t{y} - m_primary.y();
    m_notify->PostToWindow(button == kLeftButton ? WM_HOOK_LCLICK : WM_HOOK_RCLICK,
                           ReportCoordinate(relativeX), static_cast<LParam>(ReportCoordinate(relativeY)));
}

void KdeClickHook::OnKWinOwnerChanged(const QString& owner) {
    m_receiver->SetTrustedSender(owner);
    if (m_notify != nullptr && owner.isEmpty()) {
        m_say("tappadoo: KWin has left the session bus while recording; clicks are not recorded any more.");
    }
}

}  // namespace tappadoo::kde
