// The low-level mouse hook behind HookStart and HookStop. Everything runs on the thread that called
// HookStart: the system calls MouseHookProc there while that thread waits for messages, so the two globals
// below need no lock.
#include "Hookmate.h"

namespace {

HINSTANCE g_module = nullptr;
HHOOK g_hook = nullptr;
HWND g_receiver = nullptr;

// Only posts and passes the event on: a slow or swallowing low-level hook would stall every mouse on the
// desktop, and the system drops hooks that take too long.
LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN)) {
        const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        const UINT report = wParam == WM_LBUTTONDOWN ? kHookLeftClickMessage : kHookRightClickMessage;
        // Through LONG so that a negative coordinate stays negative as a 32-bit value in both parameters.
        PostMessageW(g_receiver, report, static_cast<WPARAM>(static_cast<LONG>(info->pt.x)),
                     static_cast<LPARAM>(static_cast<LONG>(info->pt.y)));
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

extern "C" int HOOKMATE_CALL HookStart(HWND window, int /*mode*/) {
    if (window == nullptr || !IsWindow(window)) {
        return 0;
    }
    if (g_hook == nullptr) {
        g_hook = SetWindowsHookExW(WH_MOUSE_LL, MouseHookProc, g_module, 0);
        if (g_hook == nullptr) {
            return 0;
        }
    }
    g_receiver = window;
    return 1;
}

extern "C" void HOOKMATE_CALL HookStop(void) {
    if (g_hook != nullptr) {
        UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
    }
    g_receiver = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
