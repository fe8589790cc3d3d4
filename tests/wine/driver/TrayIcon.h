#pragma once
// The notification area of the virtual desktop's task bar.
#include <windows.h>

namespace e2e {

// Whether the notification area holds the icon of `window` with id 0 (Tappadoo's icon).
bool TrayIconExists(HWND window);

}  // namespace e2e
