#include "platform/win32/ProgramFolder.h"

#include "platform/win32/Win32Api.h"

namespace tappadoo::win32 {

std::wstring ProgramFolder() {
    // The path may exceed MAX_PATH: grow the buffer until the name is no longer cut.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto lastSeparator = path.find_last_of(L"\\/");
    return lastSeparator == std::wstring::npos ? std::wstring() : path.substr(0, lastSeparator + 1);
}

}  // namespace tappadoo::win32
