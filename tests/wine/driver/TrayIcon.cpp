#include "TrayIcon.h"

#include <shellapi.h>

namespace e2e {

bool TrayIconExists(HWND window) {
    // Changing an icon that does not exist fails. The change sets the tip the program gives its icon, so
    // nothing visible changes.
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = 0;
    data.uFlags = NIF_TIP;
    lstrcpynW(data.szTip, L"Tappadoo", ARRAYSIZE(data.szTip));
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

}  // namespace e2e
