#pragma once
// Hookmate.dll: a global mouse hook that reports left and right button presses to one window.
//
// Loading: programs load the library at run time (LoadLibraryExW with the full path, then GetProcAddress with
// the names below) and call it through the function pointer types declared here. The exports carry the plain
// C names "HookStart" and "HookStop" (no decoration on any architecture) and use the default C calling
// convention (__cdecl; on x64 there is only one convention).
//
// Threading: call HookStart and HookStop on one thread, and let that thread run a message loop (a modal
// dialog loop will do): the system calls the low-level hook on the thread that installed it, while that
// thread waits for messages.
//
// Reports: every left or right button press anywhere on the screen is posted to the window given to HookStart
// as kHookLeftClickMessage or kHookRightClickMessage, wParam = screen x, lParam = screen y, in pixels. Both
// are 32-bit signed values widened with sign extension, so positions left of or above the primary screen
// arrive as negative numbers: read them back through a 32-bit integer. Injected presses (SendInput,
// mouse_event) are reported like physical ones; a program that plays clicks back stops the hook first.
// Releases, moves, wheel and the other buttons are not reported. The hook never swallows or delays input.
//
// Stopping: after HookStop returns no new report is posted. Reports posted just before may still be waiting
// in the window's message queue; a receiver that is no longer recording should ignore them.
#include <windows.h>

#define HOOKMATE_CALL __cdecl

// Message values of the two reports (above WM_USER, private to the receiving window).
inline constexpr UINT kHookLeftClickMessage = 10505;   // 0x2909
inline constexpr UINT kHookRightClickMessage = 10506;  // 0x290A

// Names for loading the library and its two exports.
inline constexpr wchar_t kHookmateDllName[] = L"Hookmate.dll";
inline constexpr char kHookStartExport[] = "HookStart";
inline constexpr char kHookStopExport[] = "HookStop";

extern "C" {

// Installs the hook (or, if it already runs, makes `window` the new receiver). Returns non-zero when the hook
// runs and reports go to `window`; 0 when `window` is not a window or the hook cannot be installed, in which
// case nothing changes. `mode` is accepted for callers that pass one and is not used.
int HOOKMATE_CALL HookStart(HWND window, int mode);

// Removes the hook; does nothing when it is not installed.
void HOOKMATE_CALL HookStop(void);

}  // extern "C"

using HookStartFunction = int(HOOKMATE_CALL*)(HWND window, int mode);
using HookStopFunction = void(HOOKMATE_CALL*)(void);
