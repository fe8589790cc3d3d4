// Another program that holds a file open for a while, as a virus scanner, an indexer, a sync client or an
// editor does: FileHolder PATH SHARING MILLISECONDS EVENT. SHARING is "none", "read-write" or "all"; the
// named event is set once the file is open, so that the test knows it is held.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

bool SharingOf(const std::wstring& name, DWORD& sharing) {
    if (name == L"none") {
        sharing = 0;
    } else if (name == L"read-write") {
        sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
    } else if (name == L"all") {
        sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    DWORD sharing = 0;
    if (argv == nullptr || argc != 5 || !SharingOf(argv[2], sharing)) {
        return 2;
    }
    const DWORD milliseconds = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
    const HANDLE held =
        ::CreateFileW(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[4]);
    ::LocalFree(argv);
    if (held == INVALID_HANDLE_VALUE || event == nullptr) {
        return 1;
    }
    ::SetEvent(event);
    ::CloseHandle(event);
    ::Sleep(milliseconds);
    ::CloseHandle(held);
    return 0;
}
