#include "platform/win32/Win32WindowSystem.h"

#include <algorithm>

#include "platform/win32/NativeWindow.h"
#include "platform/win32/Win32DialogWindow.h"

namespace tappadoo::win32 {

Win32WindowSystem::Win32WindowSystem(HINSTANCE instance, const Win32AppIcons& icons,
                                     ShellRestartListener& shellListener)
    : m_instance(instance),
      m_icons(icons),
      m_shellListener(shellListener),
      m_taskbarCreatedMessage(::RegisterWindowMessageW(L"TaskbarCreated")) {}

int Win32WindowSystem::RunModal(int templateId, IDialogHandler& handler) {
    Win32DialogWindow dialog(*this, handler, Win32DialogWindow::Kind::Modal);
    if (!dialog.Create(templateId, nullptr)) {
        return -1;
    }
    // A modal dialog is shown once its initialisation is over, whatever the template or the initialisation
    // did to its visibility.
    if (!dialog.HasEnded() && !::IsWindowVisible(dialog.Handle())) {
        ::ShowWindow(dialog.Handle(), SW_SHOWNORMAL);
    }
    RunModalLoop(dialog);
    const int result = dialog.Result();
    dialog.Destroy();  // the handler's OnDestroy runs while `dialog` is still valid
    return result;
}

std::unique_ptr<IWindow> Win32WindowSystem::CreateModeless(int templateId, IDialogHandler& handler,
                                                           IWindow& owner) {
    auto dialog = std::make_unique<Win32DialogWindow>(*this, handler, Win32DialogWindow::Kind::Modeless);
    if (!dialog->Create(templateId, NativeHandleOf(&owner))) {
        return nullptr;
    }
    return dialog;
}

void Win32WindowSystem::RunModalLoop(const Win32DialogWindow& dialog) {
    while (!dialog.HasEnded() && dialog.Handle() != nullptr) {
        MSG message{};
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) {
            break;
        }
        if (got == 0) {
            // WM_QUIT ends the dialog; put it back for whichever loop runs next.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        RouteMessage(message);
    }
}

void Win32WindowSystem::RouteMessage(MSG& message) {
    Win32DialogWindow* dialog = DialogOf(message.hwnd);
    const PreTranslate action = dialog != nullptr ? dialog->Handler().PreTranslateMessage(
                                                        message.message, static_cast<WParam>(message.wParam),
                                                        static_cast<LParam>(message.lParam))
                                                  : PreTranslate::DispatchWithoutDialogKeys;
    switch (action) {
        case PreTranslate::Swallow:
            return;
        case PreTranslate::Default:
            if (::IsDialogMessageW(dialog->Handle(), &message)) {
                return;
            }
            break;
        case PreTranslate::DispatchWithoutDialogKeys:
            break;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

Win32DialogWindow* Win32WindowSystem::DialogOf(HWND window) const {
    if (window == nullptr) {
        return nullptr;
    }
    // A message for a control belongs to the dialog that holds it.
    const HWND topLevel = ::GetAncestor(window, GA_ROOT);
    const auto found =
        std::find_if(m_dialogs.begin(), m_dialogs.end(),
                     [topLevel](const Win32DialogWindow* dialog) { return dialog->Handle() == topLevel; });
    return found != m_dialogs.end() ? *found : nullptr;
}

void Win32WindowSystem::Register(Win32DialogWindow& dialog) {
    m_dialogs.push_back(&dialog);
}

void Win32WindowSystem::Unregister(Win32DialogWindow& dialog) {
    std::erase(m_dialogs, &dialog);
}

bool Win32WindowSystem::IsShellRestartMessage(UINT message) const {
    return m_taskbarCreatedMessage != 0 && message == m_taskbarCreatedMessage;
}

void Win32WindowSystem::NotifyShellRestarted(HWND window) {
    m_shellListener.OnShellRestarted(window);
}

}  // namespace tappadoo::win32
