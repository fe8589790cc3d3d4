#pragma once
// Start-up: reads /File and /Interval from the command line and runs the main window modally.
#include "platform/Platform.h"

namespace tappadoo {

class CTappadooApp {
public:
    explicit CTappadooApp(Platform& platform) : m_platform(platform) {}

    // `commandLine` is the process's whole command line as the platform gives it (may be null). Returns false
    // once the main window has closed: the process then ends.
    bool InitInstance(const wchar_t* commandLine);

private:
    Platform& m_platform;
};

}  // namespace tappadoo
