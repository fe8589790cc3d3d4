#pragma once
// The dialogs another program opens: message boxes (caption, text, buttons) and the Vista-style file dialogs
// of Wine (a dialog captioned with its title, with a file-name field).
#include <windows.h>

#include <string>

namespace e2e {

inline constexpr DWORD kDialogTimeoutMs = 10000;

// The shown dialog of the process with this caption, once it appears (nullptr after the time-out).
// `except` leaves out one dialog (a file dialog and its overwrite question share their caption).
HWND WaitForDialog(DWORD processId, const std::wstring& caption, DWORD timeoutMs = kDialogTimeoutMs,
                   HWND except = nullptr);
// Whether the process shows any dialog besides `except1` and `except2` (its own two windows).
HWND AnyOtherDialog(DWORD processId, HWND except1, HWND except2);

// The text of a message box (its static with id 0xFFFF).
std::wstring MessageBoxText(HWND box);
// Presses a button of a dialog by id (IDOK, IDCANCEL, IDYES, IDNO) and waits for the dialog to close.
bool AnswerDialog(HWND dialog, int buttonId);

// Types `path` into the file-name field of a file dialog and confirms it with OK. Does not wait for the
// dialog to close: the program may answer with another dialog on top first.
bool EnterFileName(HWND dialog, const std::wstring& path);

}  // namespace e2e
