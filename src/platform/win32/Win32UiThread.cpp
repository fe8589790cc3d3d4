#include "platform/win32/Win32UiThread.h"

#include <memory>
#include <utility>

namespace tappadoo::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"TappadooUiThreadCalls";
// Private to the window class above, so any value from WM_APP on will do.
constexpr UINT kRunCallMessage = WM_APP + 1;

using QueuedCall = std::function<void()>;

}  // namespace

Win32UiThread::Win32UiThread(HINSTANCE instance) : m_instance(instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Win32UiThread::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassExW(&windowClass);
    m_window =
        ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

Win32UiThread::~Win32UiThread() {
    HWND window = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        window = std::exchange(m_window, nullptr);
    }
    if (window != nullptr) {
        // No Post reaches the window any more; free what is still queued for it.
        MSG message{};
        while (::PeekMessageW(&message, window, kRunCallMessage, kRunCallMessage, PM_REMOVE)) {
            delete reinterpret_cast<QueuedCall*>(message.lParam);
        }
        ::DestroyWindow(window);
    }
    ::UnregisterClassW(kWindowClass, m_instance);
}

void Win32UiThread::Post(std::function<void()> call) {
    auto queued = std::make_unique<QueuedCall>(std::move(call));
    const std::lock_guard lock(m_mutex);
    if (m_window != nullptr &&
        ::PostMessageW(m_window, kRunCallMessage, 0, reinterpret_cast<LPARAM>(queued.get()))) {
        static_cast<void>(queued.release());  // the message owns it now
    }
}

LRESULT CALLBACK Win32UiThread::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunCallMessage) {
        const std::unique_ptr<QueuedCall> call(reinterpret_cast<QueuedCall*>(lParam));
        if (call && *call) {
            (*call)();
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tappadoo::win32
