#include "support/TestSession.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace tappadoo::x11::testing {
namespace {

std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

std::string FindTestSessionDisplay(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    // Laid out by session.sh: CTest starts its tests directly, so our parent is the CTest run.
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                      "/tappadoo-x11-sessions/ctest-" + std::to_string(getppid()) +
                      (name.empty() ? "" : "-" + name);
    std::string display = ReadFirstLine(dir + "/display");
    if (!display.empty()) {
        return display;
    }
    if (name.empty()) {
        if (const char* session = std::getenv("TAPPADOO_X11_SESSION")) {
            return ReadFirstLine(std::string(session) + "/display");
        }
    }
    return {};
}

std::string UseTestSessionDisplay(const std::string& name) {
    const std::string display = FindTestSessionDisplay(name);
    if (display.empty()) {
        unsetenv("DISPLAY");
    } else {
        setenv("DISPLAY", display.c_str(), 1);
    }
    return display;
}

}  // namespace tappadoo::x11::testing
