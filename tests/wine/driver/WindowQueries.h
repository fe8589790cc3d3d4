#pragma once
// Looking at the windows of another process as a user sees them: captions, classes, control texts and states.
// Messages to the other process are sent with a time-out, so a program that hangs fails a test instead of
// stopping the driver.
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

inline constexpr UINT kSendTimeoutMs = 2000;

std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
int IdOf(HWND window);  // 16-bit template ids, -1 for the static controls without one
RECT RectOf(HWND window);
bool IsShown(HWND window);
bool IsEnabled(HWND window);
bool SetText(HWND window, const std::wstring& text);

// A press of a button as the user does it, without waiting for what it starts (a modal dialog, say).
void PressButton(HWND button);

// The top-level windows of a process, in z-order.
std::vector<HWND> TopLevelWindowsOf(DWORD processId);
// The first top-level window of the process with this class and caption (nullptr if none).
HWND FindTopLevel(DWORD processId, const std::wstring& className, const std::wstring& caption);

// Direct children in z-order (for a dialog, template order); and a search through all descendants.
std::vector<HWND> ChildrenOf(HWND window);
HWND FindDescendant(HWND window, int id, const std::wstring& className = L"");

}  // namespace e2e
