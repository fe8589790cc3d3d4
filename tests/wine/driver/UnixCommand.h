#pragma once
// Unix commands run from this Windows program: Wine starts Unix executables directly, in the same X session
// (DISPLAY is inherited). Wine gives no handle to wait on for such a process, so each command runs through
// the shell, which leaves a file when the command has finished.
#include <windows.h>

#include <optional>
#include <string>

namespace e2e {

struct UnixResult {
    int exitCode;
    std::string output;  // standard output and error together
};

// Runs `shellCommand` with /bin/sh -c and waits for it; nothing when it did not finish within `timeoutMs`.
std::optional<UnixResult> RunUnixCommand(const std::string& shellCommand, DWORD timeoutMs = 10000);

// A Unix path quoted for the shell.
std::string ShellQuoted(const std::string& text);

// Real user input through xdotool: X server events, which Wine delivers like those of a physical mouse.
bool XdoClick(int x, int y, int button = 1);  // 1 left, 3 right
bool XdoMove(int x, int y);
bool XdoKeys(const std::string& keys);  // xdotool key names separated by spaces

// A picture of the whole X screen (ImageMagick's import), as the user would see it.
bool SaveScreenshot(const std::string& unixPath);

}  // namespace e2e
