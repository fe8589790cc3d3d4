#include "PrivateSystemBus.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tappadoo::realtime::testing {
namespace {

// Anyone may connect, own any name and call anything: the tests' callers run as other users too.
constexpr const char* kConfig =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

}  // namespace

bool ReadLine(int fd, int timeoutMs, std::string* line) {
    line->clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pfd{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        // One byte at a time: the rest stays in the pipe for the next line.
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            return false;
        }
        if (c == '\n') {
            return true;
        }
        line->push_back(c);
    }
}

std::unique_ptr<PrivateSystemBus> PrivateSystemBus::Start(std::string* error) {
    std::unique_ptr<PrivateSystemBus> bus(new PrivateSystemBus);
    std::string pattern = (std::filesystem::temp_directory_path() / "tappadoo-bus-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        *error = "cannot make a temporary folder";
        return nullptr;
    }
    bus->m_folder = pattern;
    // Callers that drop to another user reach the socket through the folder.
    chmod(bus->m_folder.c_str(), 0755);
    std::string config = kConfig;
    const std::string socket = bus->m_folder + "/system_bus_socket";
    config.replace(config.find("@SOCKET@"), 8, socket);
    const std::string configPath = bus->m_folder + "/bus.conf";
    std::ofstream(configPath) << config;
    bus->m_daemon = std::make_unique<x11::testing::ChildWithPipes>(std::vector<std::string>{
        "dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + configPath, "--print-address=1"});
    if (bus->m_daemon->pid() == 0 || !ReadLine(bus->m_daemon->stdoutFd(), 5000, &bus->m_address) ||
        bus->m_address.empty()) {
        *error = "dbus-daemon did not start";
        return nullptr;
    }
    return bus;
}

PrivateSystemBus::~PrivateSystemBus() {
    if (m_daemon) {
        m_daemon->End(0);
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::unique_ptr<StandInService> StandInService::Start(const PrivateSystemBus& bus,
                                                      const std::vector<std::string>& args,
                                                      std::string* error) {
    std::unique_ptr<StandInService> service(new StandInService);
    std::vector<std::string> argv{TAPPADOO_REALTIMEKIT_STAND_IN, "--address", bus.address()};
    argv.insert(argv.end(), args.begin(), args.end());
    service->m_process = std::make_unique<x11::testing::ChildWithPipes>(argv);
    std::string line;
    if (service->m_process->pid() == 0 || !ReadLine(service->m_process->stdoutFd(), 5000, &line) ||
        line != "ready") {
        *error = "the stand-in service did not come up: " + line;
        return nullptr;
    }
    return service;
}

StandInService::~StandInService() {
    m_process->End(2000);
}

std::string StandInService::NextLine(int timeoutMs) {
    std::string line;
    ReadLine(m_process->stdoutFd(), timeoutMs, &line);
    return line;
}

}  // namespace tappadoo::realtime::testing
