#pragma once
// The application icon in the notification area, added again when the shell restarts.
#include "platform/win32/Win32Api.h"

#include <shellapi.h>

#include "platform/Shell.h"
#include "platform/win32/ShellRestartListener.h"
#include "platform/win32/Win32AppIcons.h"

namespace tappadoo::win32 {

class Win32TrayIcon final : public ITrayIcon, public ShellRestartListener {
public:
    explicit Win32TrayIcon(const Win32AppIcons& icons) : m_icons(icons) {}
    ~Win32TrayIcon();
    Win32TrayIcon(const Win32TrayIcon&) = delete;
    Win32TrayIcon& operator=(const Win32TrayIcon&) = delete;

    bool Add(IWindow& owner, MessageId callbackMessage, const std::wstring& tip) override;
    void Remove() override;

    void OnShellRestarted(HWND window) override;

private:
    const Win32AppIcons& m_icons;
    NOTIFYICONDATAW m_data{};
    bool m_wanted = false;  // added and not yet removed, whether or not the shell took it
};

}  // namespace tappadoo::win32
