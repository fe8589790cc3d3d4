#include "platform/win32/Win32TrayIcon.h"

#include <algorithm>
#include <iterator>

#include "platform/win32/NativeWindow.h"

namespace tappadoo::win32 {

Win32TrayIcon::~Win32TrayIcon() {
    Remove();
}

bool Win32TrayIcon::Add(IWindow& owner, MessageId callbackMessage, const std::wstring& tip) {
    m_data = NOTIFYICONDATAW{};
    m_data.cbSize = sizeof(m_data);  // the full current size of the record
    m_data.hWnd = NativeHandleOf(&owner);
    m_data.uID = 0;
    m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_data.uCallbackMessage = callbackMessage;
    m_data.hIcon = m_icons.Small();
    // The record is zeroed: a tip cut to the field's size stays terminated.
    std::copy_n(tip.begin(), std::min(tip.size(), std::size(m_data.szTip) - 1), m_data.szTip);
    m_wanted = true;
    return ::Shell_NotifyIconW(NIM_ADD, &m_data) != FALSE;
}

void Win32TrayIcon::Remove() {
    if (m_wanted) {
        m_wanted = false;
        ::Shell_NotifyIconW(NIM_DELETE, &m_data);
    }
}

void Win32TrayIcon::OnShellRestarted(HWND window) {
    if (m_wanted && window == m_data.hWnd) {
        ::Shell_NotifyIconW(NIM_ADD, &m_data);
    }
}

}  // namespace tappadoo::win32
