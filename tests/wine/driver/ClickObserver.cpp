#include "ClickObserver.h"

#include <string>

#include "Clock.h"
#include "Log.h"
#include "Poll.h"

namespace e2e {

ClickObserver* ClickObserver::s_instance = nullptr;

ClickObserver::ClickObserver() : m_ready(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    s_instance = this;
    m_thread = std::thread([this] { Run(); });
    WaitForSingleObject(m_ready, 5000);
}

ClickObserver::~ClickObserver() {
    if (m_threadId != 0) {
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    }
    m_thread.join();
    CloseHandle(m_ready);
    s_instance = nullptr;
}

void ClickObserver::Run() {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // gives the thread its queue before anyone posts to it
    m_threadId = GetCurrentThreadId();
    const HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, HookProc, GetModuleHandleW(nullptr), 0);
    m_hooked = hook != nullptr;
    SetEvent(m_ready);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    if (hook != nullptr) {
        UnhookWindowsHookEx(hook);
    }
}

LRESULT CALLBACK ClickObserver::HookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && s_instance != nullptr &&
        (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN)) {
        const auto* data = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        const ObservedPress press{NowMs(), wParam == WM_LBUTTONDOWN ? Button::Left : Button::Right,
                                  static_cast<int>(data->pt.x), static_cast<int>(data->pt.y),
                                  (data->flags & LLMHF_INJECTED) != 0};
        {
            const std::lock_guard<std::mutex> lock(s_instance->m_mutex);
            s_instance->m_presses.push_back(press);
        }
        Log(std::string("hook: ") + (press.injected ? "injected " : "user ") +
            (press.button == Button::Left ? "left" : "right") + " press at " + std::to_string(press.x) + "," +
            std::to_string(press.y));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::vector<ObservedPress> ClickObserver::Presses() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_presses;
}

std::vector<ObservedPress> ClickObserver::InjectedPresses() const {
    std::vector<ObservedPress> injected;
    for (const ObservedPress& press : Presses()) {
        if (press.injected) {
            injected.push_back(press);
        }
    }
    return injected;
}

bool ClickObserver::WaitForPress(int x, int y, bool injected, size_t from, DWORD timeoutMs) const {
    return WaitUntil(
        [&] {
            const std::vector<ObservedPress> presses = Presses();
            for (size_t i = from; i < presses.size(); ++i) {
                if (presses[i].x == x && presses[i].y == y && presses[i].injected == injected) {
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
}

void ClickObserver::Clear() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_presses.clear();
}

}  // namespace e2e
