#pragma once
// The click hook of Hookmate.dll, loaded by full path (never through the DLL search path) when recording
// first starts, and unloaded with this object. First, so that the macro clash it resolves cannot happen
// through Hookmate.h.
#include "platform/win32/Win32Api.h"

#include "Hookmate.h"
#include "platform/Input.h"
#include "platform/win32/Win32Handles.h"

#include <string>

namespace tappadoo::win32 {

class Win32ClickHook final : public IClickHook {
public:
    // By default the library beside the program's executable.
    explicit Win32ClickHook(std::wstring libraryPath = DefaultLibraryPath());
    ~Win32ClickHook() override;
    Win32ClickHook(const Win32ClickHook&) = delete;
    Win32ClickHook& operator=(const Win32ClickHook&) = delete;

    // 0 also when the library is missing or lacks its exports.
    int HookStart(IWindow& notify, int option) override;
    void HookStop() override;

    // The full path of Hookmate.dll in the program's own folder; empty when that folder is unknown.
    static std::wstring DefaultLibraryPath();

private:
    bool Load();

    std::wstring m_libraryPath;
    UniqueModule m_library;
    HookStartFunction m_start = nullptr;
    HookStopFunction m_stop = nullptr;
    bool m_running = false;
};

}  // namespace tappadoo::win32
