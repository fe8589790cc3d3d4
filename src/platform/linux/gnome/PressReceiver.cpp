#include "platform/linux/gnome/PressReceiver.h"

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

}  // namespace tappadoo::gnome
