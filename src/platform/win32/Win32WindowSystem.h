#pragma once
// Creates the program's dialogs from their templates and runs the modal loop, in which each queued message
// first goes to the PreTranslateMessage of the dialog it is for.
#include "platform/win32/Win32Api.h"

#include <vector>

#include "platform/WindowSystem.h"
#include "platform/win32/ShellRestartListener.h"
#include "platform/win32/Win32AppIcons.h"

namespace tappadoo::win32 {

class Win32DialogWindow;

class Win32WindowSystem final : public IWindowSystem {
public:
    Win32WindowSystem(HINSTANCE instance, const Win32AppIcons& icons, ShellRestartListener& shellListener);

    int RunModal(int templateId, IDialogHandler& handler) override;
    std::unique_ptr<IWindow> CreateModeless(int templateId, IDialogHandler& handler, IWindow& owner) override;

    // --- for the dialog windows ---
    HINSTANCE Instance() const { return m_instance; }
    const Win32AppIcons& Icons() const { return m_icons; }
    void Register(Win32DialogWindow& dialog);
    void Unregister(Win32DialogWindow& dialog);
    // The shell's "TaskbarCreated" broadcast, sent to top-level windows after Explorer has restarted.
    bool IsShellRestartMessage(UINT message) const;
    void NotifyShellRestarted(HWND window);

private:
    void RunModalLoop(const Win32DialogWindow& dialog);
    void RouteMessage(MSG& message);
    Win32DialogWindow* DialogOf(HWND window) const;

    HINSTANCE m_instance;
    const Win32AppIcons& m_icons;
    ShellRestartListener& m_shellListener;
    UINT m_taskbarCreatedMessage;
    std::vector<Win32DialogWindow*> m_dialogs;  // the live ones
};

}  // namespace tappadoo::win32
