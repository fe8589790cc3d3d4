#include "support/TestSession.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/ChildProcess.h"

namespace tappadoo::x11::testing {
namespace {

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

std::string FindTestSessionFolder(const std::string& name) {
    // Laid out by session.sh: CTest starts its tests directly, so our parent is the CTest run.
    std::string dir = TemporaryFolder() + "/tappadoo-x11-sessions/ctest-" + std::to_string(getppid()) +
                      (name.empty() ? "" : "-" + name);
    if (!ReadFirstLine(dir + "/display").empty()) {
        return dir;
    }
    if (name.empty()) {
        if (const char* session = std::getenv("TAPPADOO_X11_SESSION")) {
            return session;
        }
    }
    return {};
}

std::string FindTestSessionDisplay(const std::string& name) {
    const std::string folder = FindTestSessionFolder(name);
    return folder.empty() ? std::string() : ReadFirstLine(folder + "/display");
}

bool RestartTestSessionTrayHost(const std::string& name) {
    const std::string folder = FindTestSessionFolder(name);
    return !folder.empty() && RunProgram({"bash", TAPPADOO_X11_SESSION_SCRIPT, "restart-tray", folder}) == 0;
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

std::unique_ptr<PrivateSession> PrivateSession::Start(const std::vector<std::string>& options) {
    std::string folder = TemporaryFolder() + "/tappadoo-x11-private-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        return nullptr;
    }
    std::unique_ptr<PrivateSession> session(new PrivateSession);
    session->m_folder = folder;
    std::vector<std::string> command{"bash", TAPPADOO_X11_SESSION_SCRIPT, "start"};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(folder);
    if (RunProgram(command) != 0) {
        return nullptr;
    }
    session->m_display = ReadFirstLine(folder + "/display");
    return session->m_display.empty() ? nullptr : std::move(session);
}

bool PrivateSession::KillServer() {
    return RunProgram({"bash", TAPPADOO_X11_SESSION_SCRIPT, "kill-server", m_folder}) == 0;
}

PrivateSession::~PrivateSession() {
    RunProgram({"bash", TAPPADOO_X11_SESSION_SCRIPT, "stop", m_folder});
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);  // when the session never started
}

}  // namespace tappadoo::x11::testing
