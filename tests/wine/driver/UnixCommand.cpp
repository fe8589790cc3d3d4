#include "UnixCommand.h"

#include <cstdlib>

#include "Files.h"
#include "Log.h"
#include "Poll.h"

namespace e2e {

namespace {

// One argument of a Windows command line, quoted so that the usual parsing (which Wine also applies when it
// builds the argument vector of a Unix program) gives back exactly `argument`.
std::wstring QuotedArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(2 * backslashes + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

std::string Number(int value) {
    return std::to_string(value);
}

}  // namespace

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

BackgroundUnixCommand::BackgroundUnixCommand(const std::string& shellCommand) : m_command(shellCommand) {
    static unsigned sequence = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring stem = std::wstring(temp) + L"tappadoo-e2e-unix-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++sequence);
    m_outputFile = stem + L".out";
    m_doneFile = stem + L".done";
    const std::string unixOutput = UnixPathOf(m_outputFile);
    const std::string unixDone = UnixPathOf(m_doneFile);
    const std::wstring shell = WindowsPathOf("/bin/sh");
    if (unixOutput.empty() || unixDone.empty() || shell.empty()) {
        Log("unix: no Unix paths for the temporary folder");
        return;
    }
    // The exit code is written to a side file and renamed at once, so the file appears complete.
    const std::string script = "(" + shellCommand + ") >" + ShellQuoted(unixOutput) + " 2>&1; echo $? >" +
                               ShellQuoted(unixDone + ".tmp") + " && mv " + ShellQuoted(unixDone + ".tmp") +
                               " " + ShellQuoted(unixDone);
    std::wstring commandLine = L"/bin/sh -c " + QuotedArgument(Wide(script));
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(shell.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        Log("unix: cannot start /bin/sh, error " + std::to_string(GetLastError()));
        return;
    }
    // Wine returns no handles for a Unix process; close any it might give.
    if (process.hProcess != nullptr) {
        CloseHandle(process.hProcess);
    }
    if (process.hThread != nullptr) {
        CloseHandle(process.hThread);
    }
    m_started = true;
}

bool BackgroundUnixCommand::Finished() const {
    return m_started && FileExists(m_doneFile);
}

std::optional<UnixResult> BackgroundUnixCommand::Wait(DWORD timeoutMs) {
    if (!m_started) {
        return std::nullopt;
    }
    if (!WaitUntil([&] { return Finished(); }, timeoutMs)) {
        Log("unix: no end within " + std::to_string(timeoutMs) + " ms: " + m_command);
        return std::nullopt;
    }
    UnixResult result{-1, ReadFileBytes(m_outputFile).value_or("")};
    result.exitCode = std::atoi(ReadFileBytes(m_doneFile).value_or("-1").c_str());
    DeleteFileW(m_outputFile.c_str());
    DeleteFileW(m_doneFile.c_str());
    if (result.exitCode != 0) {
        Log("unix: exit code " + std::to_string(result.exitCode) + " of " + m_command + ": " + result.output);
    }
    return result;
}

std::optional<UnixResult> RunUnixCommand(const std::string& shellCommand, DWORD timeoutMs) {
    BackgroundUnixCommand command(shellCommand);
    return command.Wait(timeoutMs);
}

bool XdoClick(int x, int y, int button) {
    Log("xdotool: click " + Number(button) + " at " + Number(x) + "," + Number(y));
    const auto result =
        RunUnixCommand("xdotool mousemove " + Number(x) + " " + Number(y) + " click " + Number(button));
    return result && result->exitCode == 0;
}

bool XdoMove(int x, int y) {
    Log("xdotool: move to " + Number(x) + "," + Number(y));
    const auto result = RunUnixCommand("xdotool mousemove " + Number(x) + " " + Number(y));
    return result && result->exitCode == 0;
}

bool XdoKeys(const std::string& keys) {
    Log("xdotool: keys " + keys);
    const auto result = RunUnixCommand("xdotool key " + keys);
    return result && result->exitCode == 0;
}

std::string XdoClickSequence(const std::vector<ScreenClick>& clicks, int pauseMs) {
    std::string command = "xdotool";
    for (const ScreenClick& click : clicks) {
        command += " mousemove " + Number(click.x) + " " + Number(click.y) + " click --delay " +
                   Number(pauseMs) + " " + Number(click.button);
    }
    return command;
}

bool SaveScreenshot(const std::string& unixPath) {
    const auto result = RunUnixCommand("import -window root " + ShellQuoted(unixPath), 20000);
    return result && result->exitCode == 0;
}

}  // namespace e2e
