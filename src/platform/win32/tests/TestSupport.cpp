#include "TestSupport.h"

namespace tappadoo::win32::test {

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

void PumpFor(std::chrono::milliseconds duration) {
    PumpUntil([] { return false; }, duration);
}

namespace {
constexpr wchar_t kHostClass[] = L"TappadooTestHost";
}

HostWindow::HostWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &HostWindow::WindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kHostClass;
    ::RegisterClassExW(&windowClass);  // fails harmlessly when already registered
    m_window = ::CreateWindowExW(0, kHostClass, L"host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                 nullptr, ::GetModuleHandleW(nullptr), this);
}

HostWindow::~HostWindow() {
    ::DestroyWindow(m_window);
}

LRESULT CALLBACK HostWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<HostWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message >= WM_USER && message < 0xC000) {
        self->m_received.push_back({message, wParam, lParam});
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

namespace {

// Private messages of the tests and of the program.
std::optional<std::string> LoggedName(MessageId message) {
    if (message >= WM_APP && message < WM_APP + 100) {
        return "proc " + std::to_string(message - WM_APP);
    }
    if (message == WM_TRAY_NOTIFY || message == WM_RECORD_STOP || message == WM_PLAY_STOP ||
        message == WM_HOOK_LCLICK || message == WM_HOOK_RCLICK) {
        return "proc " + std::to_string(message);
    }
    return std::nullopt;
}

}  // namespace

RecordingHandler::RecordingHandler() {
    messageName = LoggedName;
}

}  // namespace tappadoo::win32::test
