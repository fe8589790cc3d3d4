#include "Files.h"

#include <windows.h>

namespace e2e {

namespace {

template <typename Function>
Function Export(const wchar_t* module, const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(module), name)));
}

}  // namespace

void DeleteFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                DeleteFolder(folder + name + L"\\");
            } else {
                SetFileAttributesW((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW((folder + name).c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::string UnixPathOf(const std::wstring& windowsPath) {
    // Wine's own exports: the result is allocated on the process heap.
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const auto toUnix = Export<ToUnix>(L"kernel32.dll", "wine_get_unix_file_name");
    if (toUnix == nullptr) {
        return {};
    }
    char* unixPath = toUnix(windowsPath.c_str());
    if (unixPath == nullptr) {
        return {};
    }
    std::string result = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

std::wstring WindowsPathOf(const std::string& unixPath) {
    using ToWindows = wchar_t*(CDECL*)(const char*);
    const auto toWindows = Export<ToWindows>(L"kernel32.dll", "wine_get_dos_file_name");
    if (toWindows == nullptr) {
        return {};
    }
    wchar_t* windowsPath = toWindows(unixPath.c_str());
    if (windowsPath == nullptr) {
        return {};
    }
    std::wstring result = windowsPath;
    HeapFree(GetProcessHeap(), 0, windowsPath);
    return result;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
    // Shared for everything: the program may still hold the file, or replace it while it is read.
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    return bytes;
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

WorkFolder::WorkFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    m_path = std::wstring(temp) + L"tappadoo-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    DeleteFolder(m_path);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

WorkFolder::~WorkFolder() {
    DeleteFolder(m_path);
}

}  // namespace e2e
