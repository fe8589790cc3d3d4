#include "WindowQueries.h"

namespace e2e {

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                             kSendTimeoutMs, &copied)) {
        return L"<no answer>";
    }
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

int IdOf(HWND window) {
    return static_cast<short>(GetDlgCtrlID(window));
}

RECT RectOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

bool IsShown(HWND window) {
    return window != nullptr && IsWindowVisible(window) != FALSE;
}

bool IsEnabled(HWND window) {
    return window != nullptr && IsWindowEnabled(window) != FALSE;
}

bool SetText(HWND window, const std::wstring& text) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                               SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0;
}

void PressButton(HWND button) {
    PostMessageW(button, BM_CLICK, 0, 0);
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
    struct Search {
        DWORD processId;
        std::vector<HWND> windows;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* found = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == found->processId) {
                found->windows.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

HWND FindTopLevel(DWORD processId, const std::wstring& className, const std::wstring& caption) {
    for (HWND window : TopLevelWindowsOf(processId)) {
        if (ClassOf(window) == className && TextOf(window) == caption) {
            return window;
        }
    }
    return nullptr;
}

std::vector<HWND> ChildrenOf(HWND window) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

HWND FindDescendant(HWND window, int id, const std::wstring& className) {
    for (HWND child : ChildrenOf(window)) {
        if (IdOf(child) == id && (className.empty() || ClassOf(child) == className)) {
            return child;
        }
        if (HWND found = FindDescendant(child, id, className)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace e2e
