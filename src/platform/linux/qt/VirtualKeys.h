#pragma once
// Qt key codes as the Windows virtual-key codes of the core's key messages.
#include "platform/Messages.h"

namespace tappadoo::qt {

// The virtual-key code of a Qt::Key, or 0 for keys without one here (modifiers, symbols, dead keys).
WParam VirtualKeyOf(int qtKey);

}  // namespace tappadoo::qt
