#pragma once
// One dialog of the program, created from its template: its dialog procedure turns native messages into
// calls of the core's handler, and it serves the core's calls on the window and its controls.
#include "platform/win32/Win32Api.h"

#include <atomic>
#include <map>
#include <memory>

#include "platform/WindowSystem.h"
#include "platform/win32/Win32ListView.h"

namespace tappadoo::win32 {

class Win32WindowSystem;

class Win32DialogWindow final : public IWindow {
public:
    enum class Kind { Modal, Modeless };

    Win32DialogWindow(Win32WindowSystem& system, IDialogHandler& handler, Kind kind);
    // Destroys the window if it still exists.
    ~Win32DialogWindow() override;
    Win32DialogWindow(const Win32DialogWindow&) = delete;
    Win32DialogWindow& operator=(const Win32DialogWindow&) = delete;

    // Creates the window from its template with `owner` (may be null). False when the template cannot be
    // used or the handler refused the creation; the window is gone then.
    bool Create(int templateId, HWND owner);
    void Destroy();

    HWND Handle() const { return m_window.load(); }
    IDialogHandler& Handler() const { return m_handler; }
    // A modal dialog has ended (IDOK or IDCANCEL that the handler left to the default handling).
    bool HasEnded() const { return m_ended; }
    int Result() const { return m_result; }

    // IWindow
    void Show() override;
    void Hide() override;
    bool IsVisible() const override;
    ScreenRect GetWindowRect() const override;
    void SetCaption(const std::wstring& text) override;
    void SetTopmost() override;
    void SetAppIcon() override;
    void PostToWindow(MessageId message, WParam wParam, LParam lParam) override;
    void EnableControl(int controlId, bool enable) override;
    void SetControlText(int controlId, const std::wstring& text) override;
    std::wstring GetControlText(int controlId) const override;
    bool IsControlChecked(int controlId) const override;
    IListView& GetListView(int controlId) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnInitDialog(HWND window);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnCommand(WPARAM wParam, LPARAM lParam);
    INT_PTR ToHandlerWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    bool PaintMinimisedIcon();
    void OnNcDestroy();
    void End(int result);

    Win32WindowSystem& m_system;
    IDialogHandler& m_handler;
    const Kind m_kind;
    // Read by PostToWindow on other threads; written on the UI thread at creation and destruction.
    std::atomic<HWND> m_window{nullptr};
    bool m_handlerAttached = false;  // from OnCreate until OnDestroy
    bool m_creationRefused = false;
    bool m_ended = false;
    int m_result = -1;
    std::map<int, std::unique_ptr<Win32ListView>> m_listViews;
};

}  // namespace tappadoo::win32
