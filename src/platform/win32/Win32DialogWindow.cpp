#include "platform/win32/Win32DialogWindow.h"

#include "platform/win32/NativeWindow.h"
#include "platform/win32/Win32TextRoom.h"
#include "platform/win32/Win32WindowSystem.h"

namespace tappadoo::win32 {

HWND NativeHandleOf(const IWindow* window) {
    const auto* dialog = dynamic_cast<const Win32DialogWindow*>(window);
    return dialog != nullptr ? dialog->Handle() : nullptr;
}

namespace {

// Messages whose result a dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
    switch (message) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_INITDIALOG:
            return true;
        default:
            return false;
    }
}

}  // namespace

Win32DialogWindow::Win32DialogWindow(Win32WindowSystem& system, IDialogHandler& handler, Kind kind)
    : m_system(system), m_handler(handler), m_kind(kind) {}

Win32DialogWindow::~Win32DialogWindow() {
    Destroy();
}

bool Win32DialogWindow::Create(int templateId, HWND owner) {
    const HWND window = ::CreateDialogParamW(m_system.Instance(), MAKEINTRESOURCEW(templateId), owner,
                                             &Win32DialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
    if (window == nullptr || m_creationRefused || Handle() == nullptr) {
        Destroy();
        return false;
    }
    return true;
}

void Win32DialogWindow::Destroy() {
    if (const HWND window = Handle(); window != nullptr) {
        ::DestroyWindow(window);  // WM_DESTROY calls the handler's OnDestroy, WM_NCDESTROY detaches us
    }
}

INT_PTR CALLBACK Win32DialogWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
        return reinterpret_cast<Win32DialogWindow*>(lParam)->OnInitDialog(window);
    }
    // Messages before WM_INITDIALOG (the dialog font, for one) find no object yet.
    auto* self = reinterpret_cast<Win32DialogWindow*>(::GetWindowLongPtrW(window, DWLP_USER));
    if (self == nullptr) {
        return FALSE;
    }
    if (message == WM_NCDESTROY) {
        self->OnNcDestroy();
        return FALSE;
    }
    return self->OnMessage(message, wParam, lParam);
}

INT_PTR Win32DialogWindow::OnInitDialog(HWND window) {
    m_window.store(window);
    // Before the handler sees the controls, which it never moves.
    FitControlsToTheirTexts(window);
    m_system.Register(*this);
    // Attached before OnCreate returns, so that messages sent during the handler's creation reach it.
    m_handlerAttached = true;
    if (!m_handler.OnCreate(*this)) {
        m_creationRefused = true;
        ::DestroyWindow(window);
        return FALSE;
    }
    m_handler.OnInitDialog();
    return TRUE;  // the system gives the focus to the first tab stop
}

INT_PTR Win32DialogWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_handlerAttached) {
        return FALSE;
    }
    if (m_system.IsShellRestartMessage(message)) {
        m_system.NotifyShellRestarted(Handle());
        return TRUE;
    }
    switch (message) {
        case WM_COMMAND:
            return OnCommand(wParam, lParam);
        case WM_SHOWWINDOW:
            m_handler.OnShowWindow(wParam != FALSE);
            return FALSE;
        case WM_DESTROY:
            m_handler.OnDestroy();
            m_handlerAttached = false;
            return FALSE;
        case WM_PAINT:
            if (PaintMinimisedIcon()) {
                return TRUE;
            }
            break;
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(m_system.Icons().Large());
        default:
            break;
    }
    return ToHandlerWindowProc(message, wParam, lParam);
}

INT_PTR Win32DialogWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        const int controlId = LOWORD(wParam);
        if (m_handler.OnCommand(controlId)) {
            return TRUE;
        }
        // Enter, Escape and the close box (WM_CLOSE becomes IDCANCEL) end a modal dialog by default.
        if (controlId == IDOK || controlId == IDCANCEL) {
            End(controlId);
            return TRUE;
        }
    }
    return ToHandlerWindowProc(WM_COMMAND, wParam, lParam);
}

INT_PTR Win32DialogWindow::ToHandlerWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::optional<LParam> result =
        m_handler.WindowProc(message, static_cast<WParam>(wParam), static_cast<LParam>(lParam));
    if (!result) {
        return FALSE;
    }
    if (ReturnsResultDirectly(message)) {
        return static_cast<INT_PTR>(*result);
    }
    ::SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, static_cast<LONG_PTR>(*result));
    return TRUE;
}

bool Win32DialogWindow::PaintMinimisedIcon() {
    const HWND window = Handle();
    if (!::IsIconic(window)) {
        return false;
    }
    PAINTSTRUCT paint{};
    const HDC dc = ::BeginPaint(window, &paint);
    ::SendMessageW(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client{};
    ::GetClientRect(window, &client);
    const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, m_system.Icons().Large());
    ::EndPaint(window, &paint);
    return true;
}

void Win32DialogWindow::OnNcDestroy() {
    const HWND window = m_window.exchange(nullptr);
    ::SetWindowLongPtrW(window, DWLP_USER, 0);
    m_system.Unregister(*this);
    m_handlerAttached = false;
}

void Win32DialogWindow::End(int result) {
    if (m_kind != Kind::Modal || m_ended) {
        return;  // a modeless dialog stays until its owner destroys it
    }
    m_ended = true;
    m_result = result;
    ::PostMessageW(Handle(), WM_NULL, 0, 0);  // wakes the modal loop if it is waiting
}

void Win32DialogWindow::Show() {
    ::ShowWindow(Handle(), SW_SHOW);
}

void Win32DialogWindow::Hide() {
    ::ShowWindow(Handle(), SW_HIDE);
}

bool Win32DialogWindow::IsVisible() const {
    return ::IsWindowVisible(Handle()) != FALSE;
}

ScreenRect Win32DialogWindow::GetWindowRect() const {
    RECT rect{};
    ::GetWindowRect(Handle(), &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void Win32DialogWindow::SetCaption(const std::wstring& text) {
    ::SetWindowTextW(Handle(), text.c_str());
}

void Win32DialogWindow::SetTopmost() {
    ::SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Win32DialogWindow::SetAppIcon() {
    const Win32AppIcons& icons = m_system.Icons();
    ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.Large()));
    ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.Small()));
}

void Win32DialogWindow::PostToWindow(MessageId message, WParam wParam, LParam lParam) {
    // Never with a null handle: that would post a thread message to the caller's own queue.
    if (const HWND window = Handle(); window != nullptr) {
        ::PostMessageW(window, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    }
}

void Win32DialogWindow::EnableControl(int controlId, bool enable) {
    ::EnableWindow(::GetDlgItem(Handle(), controlId), enable ? TRUE : FALSE);
}

void Win32DialogWindow::SetControlText(int controlId, const std::wstring& text) {
    ::SetDlgItemTextW(Handle(), controlId, text.c_str());
    // A status line's text comes only now: it takes the room it needs beside it.
    MakeRoomForText(Handle(), ::GetDlgItem(Handle(), controlId));
}

std::wstring Win32DialogWindow::GetControlText(int controlId) const {
    const HWND control = ::GetDlgItem(Handle(), controlId);
    if (control == nullptr) {
        return {};
    }
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

bool Win32DialogWindow::IsControlChecked(int controlId) const {
    return ::IsDlgButtonChecked(Handle(), controlId) == BST_CHECKED;
}

IListView& Win32DialogWindow::GetListView(int controlId) {
    auto& listView = m_listViews[controlId];
    if (!listView) {
        listView = std::make_unique<Win32ListView>(::GetDlgItem(Handle(), controlId));
    }
    return *listView;
}

}  // namespace tappadoo::win32
