#include "platform/linux/gnome/PressReceiver.h"

#include "platform/linux/gnome/ShellBus.h"

namespace tappadoo::gnome {

void PressReceiver::Pressed(uint button, int x, int y, qulonglong /*timeUs*/) {
    // The core takes a click's moment when the report arrives, as on the other paths.
    if (onPressed) {
        onPressed(button, x, y);
    }
}

void PressReceiver::ShellOwnerChanged(const QString& /*name*/, const QString& /*oldOwner*/,
                                      const QString& newOwner) {
    if (onShellOwnerChanged) {
        onShellOwnerChanged(newOwner);
    }
}

void PressReceiver::ExtensionStateChanged(const QString& uuid, const QVariantMap& state) {
    // The shell's numbering of extension states: 1 is running (ENABLED, ACTIVE from GNOME 46 on).
    constexpr int kRunning = 1;
    if (uuid != QString::fromLatin1(kExtensionUuid) || !onExtensionSwitched) {
        return;
    }
    const QVariant value = state.value(QStringLiteral("state"));
    if (value.isValid()) {
        onExtensionSwitched(value.toInt() == kRunning);
    }
}

}  // namespace tappadoo::gnome
