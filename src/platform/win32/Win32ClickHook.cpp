#include "platform/win32/Win32ClickHook.h"

#include "platform/win32/NativeWindow.h"
#include "platform/win32/ProgramFolder.h"

#include <utility>

namespace tappadoo::win32 {

namespace {

// GetProcAddress gives a generic function pointer; void (*)() converts to any other function pointer
// type without a cast-function-type warning.
template <typename Function>
Function Export(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}

}  // namespace

Win32ClickHook::Win32ClickHook(std::wstring libraryPath) : m_libraryPath(std::move(libraryPath)) {}

std::wstring Win32ClickHook::DefaultLibraryPath() {
    const std::wstring folder = ProgramFolder();
    return folder.empty() ? std::wstring() : folder + kHookmateDllName;
}

Win32ClickHook::~Win32ClickHook() {
    // The hook procedure lives in the library: take the hook down before the code goes away.
    if (m_running && m_stop != nullptr) {
        m_stop();
    }
}

bool Win32ClickHook::Load() {
    if (m_library) {
        return true;
    }
    if (m_libraryPath.empty()) {
        return false;
    }
    UniqueModule library(::LoadLibraryExW(m_libraryPath.c_str(), nullptr, 0));
    if (!library) {
        return false;
    }
    const auto start = Export<HookStartFunction>(library.Get(), kHookStartExport);
    const auto stop = Export<HookStopFunction>(library.Get(), kHookStopExport);
    if (start == nullptr || stop == nullptr) {
        return false;
    }
    m_library = std::move(library);
    m_start = start;
    m_stop = stop;
    return true;
}

int Win32ClickHook::HookStart(IWindow& notify, int option) {
    const HWND window = NativeHandleOf(&notify);
    if (window == nullptr || !Load()) {
        return 0;
    }
    const int result = m_start(window, option);
    m_running = m_running || result != 0;
    return result;
}

void Win32ClickHook::HookStop() {
    if (m_stop != nullptr) {
        m_stop();
    }
    m_running = false;
}

}  // namespace tappadoo::win32
