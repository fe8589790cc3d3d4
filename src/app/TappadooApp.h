#pragma once
// Start-up: reads /File and /Interval from the command line and runs the main window modally.
#include <string>

#include "platform/Platform.h"

namespace tappadoo {

class CTappadooApp {
public:
    explicit CTappadooApp(Platform& platform) : m_platform(platform) {}

    // `commandLine` is the process's whole command line as the platform gives it (may be null). Returns false
    // once the main window has closed: the process then ends.
    // `openFile`, when not empty, is a file the program was asked to open (from a file manager): it is loaded
    // without playing, unless the command line's /File and /Interval start a playback.
    bool InitInstance(const wchar_t* commandLine, const std::wstring& openFile = L"");

private:
    Platform& m_platform;
};

}  // namespace tappadoo
