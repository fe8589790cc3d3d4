#include "Dialogs.h"

#include "Log.h"
#include "Poll.h"
#include "WindowQueries.h"

namespace e2e {

namespace {

constexpr int kMessageTextId = -1;  // 0xFFFF as a 16-bit id
constexpr int kFileNameEditId = 0x480;

}  // namespace

HWND WaitForDialog(DWORD processId, const std::wstring& caption, DWORD timeoutMs, HWND except) {
    HWND dialog = nullptr;
    WaitUntil(
        [&] {
            dialog = nullptr;
            for (HWND window : TopLevelWindowsOf(processId)) {
                if (window != except && ClassOf(window) == L"#32770" && IsShown(window) &&
                    TextOf(window) == caption) {
                    dialog = window;
                }
            }
            return dialog != nullptr;
        },
        timeoutMs);
    if (!IsShown(dialog)) {
        Log(L"dialog: none captioned \"" + caption + L"\"");
        return nullptr;
    }
    Log(L"dialog: \"" + caption + L"\" is shown");
    return dialog;
}

HWND AnyOtherDialog(DWORD processId, HWND except1, HWND except2) {
    for (HWND window : TopLevelWindowsOf(processId)) {
        if (window != except1 && window != except2 && ClassOf(window) == L"#32770" && IsShown(window)) {
            Log(L"dialog: unexpected \"" + TextOf(window) + L"\"");
            return window;
        }
    }
    return nullptr;
}

std::wstring MessageBoxText(HWND box) {
    const HWND text = FindDescendant(box, kMessageTextId, L"Static");
    return text != nullptr ? TextOf(text) : L"<no text>";
}

bool AnswerDialog(HWND dialog, int buttonId) {
    Log(L"dialog: answering \"" + TextOf(dialog) + L"\" with button " + std::to_wstring(buttonId));
    PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(buttonId), 0);
    return WaitUntil([dialog] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, kDialogTimeoutMs);
}

bool EnterFileName(HWND dialog, const std::wstring& path) {
    const HWND edit = FindDescendant(dialog, kFileNameEditId, L"Edit");
    if (edit == nullptr) {
        Log("dialog: no file-name field");
        return false;
    }
    Log(L"dialog: file name " + path);
    if (!SetText(edit, path)) {
        return false;
    }
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return true;
}

}  // namespace e2e
