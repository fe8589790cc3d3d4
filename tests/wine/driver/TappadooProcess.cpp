#include "TappadooProcess.h"

#include <vector>

#include "Files.h"
#include "Log.h"
#include "Poll.h"
#include "WindowQueries.h"

namespace e2e {

namespace {

constexpr int kRecordButton = 1000;
constexpr int kStopButton = 1009;

}  // namespace

TappadooProcess::TappadooProcess(const std::wstring& arguments)
    : TappadooProcess(Launch{ProgramFolder() + L"Tappadoo.exe", arguments, L""}) {}

TappadooProcess::TappadooProcess(const Launch& launch) {
    std::wstring commandLine = L"\"" + launch.program + L"\"";
    if (!launch.arguments.empty()) {
        commandLine += L" " + launch.arguments;
    }
    Log(L"start: " + commandLine + (launch.workingFolder.empty() ? L"" : L" in " + launch.workingFolder));
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(launch.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        launch.workingFolder.empty() ? nullptr : launch.workingFolder.c_str(), &startup,
                        &m_info)) {
        Log("start: CreateProcess failed, error " + std::to_string(GetLastError()));
        return;
    }
    // Both windows are dialogs: the main window holds Record, the progress window Stop.
    WaitUntil(
        [this] {
            for (HWND window : TopLevelWindowsOf(m_info.dwProcessId)) {
                if (ClassOf(window) != L"#32770") {
                    continue;
                }
                if (GetDlgItem(window, kRecordButton) != nullptr && IsShown(window)) {
                    m_main = window;
                } else if (GetDlgItem(window, kStopButton) != nullptr) {
                    m_progress = window;
                }
            }
            return Started() || HasExited();
        },
        kStartTimeoutMs);
    Log(Started() ? "start: main window and progress window found" : "start: windows not found");
}

TappadooProcess::~TappadooProcess() {
    Close();
    if (m_info.hProcess != nullptr) {
        CloseHandle(m_info.hThread);
        CloseHandle(m_info.hProcess);
    }
}

bool TappadooProcess::WaitForExit(DWORD timeoutMs) const {
    return m_info.hProcess != nullptr && WaitForSingleObject(m_info.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD TappadooProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

bool TappadooProcess::Close() {
    if (m_info.hProcess == nullptr || HasExited()) {
        return true;
    }
    // A message box or a file dialog runs its own modal loop: end it first, as Cancel (or OK) would.
    const auto otherShownWindows = [this] {
        std::vector<HWND> others;
        for (HWND window : TopLevelWindowsOf(m_info.dwProcessId)) {
            if (window != m_main && window != m_progress && IsShown(window)) {
                others.push_back(window);
            }
        }
        return others;
    };
    for (HWND window : otherShownWindows()) {
        Log(L"close: cancelling \"" + TextOf(window) + L"\"");
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    }
    if (m_main != nullptr) {
        WaitUntil([&] { return otherShownWindows().empty() || HasExited(); }, 1000);
        PostMessageW(m_main, WM_CLOSE, 0, 0);
    }
    if (WaitForExit(kExitTimeoutMs)) {
        Log("close: ended with exit code " + std::to_string(ExitCode()));
        return true;
    }
    Log("close: still running, terminated");
    TerminateProcess(m_info.hProcess, 1);
    WaitForExit(kExitTimeoutMs);
    return false;
}

}  // namespace e2e
