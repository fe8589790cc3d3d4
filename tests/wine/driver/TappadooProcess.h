#pragma once
// Tappadoo.exe started for real beside this program, with its two windows found by caption and contents.
// Ending it closes it as a user would (with its dialogs first), and terminates it if that does not work, so
// a failed test leaves nothing running.
#include <windows.h>

#include <string>

namespace e2e {

inline constexpr DWORD kStartTimeoutMs = 20000;  // a cold Wine start takes a few seconds
inline constexpr DWORD kExitTimeoutMs = 5000;

class TappadooProcess {
public:
    // Starts Tappadoo.exe from this program's folder with `arguments` after the quoted program path, and
    // waits for its main window to show.
    explicit TappadooProcess(const std::wstring& arguments = L"");
    // Starts `program` with `arguments` in `workingFolder` (the current one when empty), as a shortcut does,
    // and waits for the main window to show.
    struct Launch {
        std::wstring program;
        std::wstring arguments;
        std::wstring workingFolder;
    };
    explicit TappadooProcess(const Launch& launch);
    ~TappadooProcess();
    TappadooProcess(const TappadooProcess&) = delete;
    TappadooProcess& operator=(const TappadooProcess&) = delete;

    bool Started() const { return m_main != nullptr && m_progress != nullptr; }
    HANDLE Process() const { return m_info.hProcess; }
    DWORD ProcessId() const { return m_info.dwProcessId; }
    HWND Main() const { return m_main; }
    HWND Progress() const { return m_progress; }
    HWND MainControl(int id) const { return GetDlgItem(m_main, id); }
    HWND ProgressControl(int id) const { return GetDlgItem(m_progress, id); }

    bool HasExited() const { return WaitForSingleObject(m_info.hProcess, 0) == WAIT_OBJECT_0; }
    bool WaitForExit(DWORD timeoutMs) const;
    DWORD ExitCode() const;

    // Closes what the program shows besides its two windows (message boxes, file dialogs), then the main
    // window; terminates the process if it has not ended within kExitTimeoutMs. Returns true if it ended by
    // itself.
    bool Close();

private:
    PROCESS_INFORMATION m_info = {};
    HWND m_main = nullptr;
    HWND m_progress = nullptr;
};

}  // namespace e2e
