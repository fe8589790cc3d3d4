#pragma once
// Unix commands run from this Windows program: Wine starts Unix executables directly, in the same X session
// (DISPLAY is inherited). Wine gives no handle to wait on for such a process, so each command runs through
// the shell, which leaves a file when the command has finished.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct UnixResult {
    int exitCode;
    std::string output;  // standard output and error together
};

// A command run with /bin/sh -c while the driver goes on (watching the program while xdotool clicks, say).
class BackgroundUnixCommand {
public:
    explicit BackgroundUnixCommand(const std::string& shellCommand);
    bool Started() const { return m_started; }
    bool Finished() const;
    // Waits until it has finished; nothing when it did not within `timeoutMs` (or never started).
    std::optional<UnixResult> Wait(DWORD timeoutMs);

private:
    std::string m_command;
    std::wstring m_outputFile;
    std::wstring m_doneFile;
    bool m_started = false;
};

// Runs `shellCommand` with /bin/sh -c and waits for it; nothing when it did not finish within `timeoutMs`.
std::optional<UnixResult> RunUnixCommand(const std::string& shellCommand, DWORD timeoutMs = 10000);

// A Unix path quoted for the shell.
std::string ShellQuoted(const std::string& text);

// Real user input through xdotool: X server events, which Wine delivers like those of a physical mouse.
bool XdoClick(int x, int y, int button = 1);  // 1 left, 3 right
bool XdoMove(int x, int y);
bool XdoKeys(const std::string& keys);  // xdotool key names separated by spaces

struct ScreenClick {
    int x;
    int y;
    int button;  // 1 left, 3 right
};
// One xdotool command that clicks at each spot in turn, waiting `pauseMs` after each click (xdotool's own
// default is 100 ms).
std::string XdoClickSequence(const std::vector<ScreenClick>& clicks, int pauseMs);

// A picture of the whole X screen (ImageMagick's import), as the user would see it.
bool SaveScreenshot(const std::string& unixPath);

}  // namespace e2e
