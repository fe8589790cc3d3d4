#pragma once
// A dbus-daemon of the tests' own, configured as a system bus, in a private temporary folder, and the
// stand-in RealtimeKit service on it. Both are child processes, ended by their PID when these objects go.
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace tappadoo::realtime::testing {

// Reads one line from `fd` within `timeoutMs`; false on timeout or end of file.
bool ReadLine(int fd, int timeoutMs, std::string* line);

class PrivateSystemBus {
public:
    // Null with `error` set when the daemon did not come up.
    static std::unique_ptr<PrivateSystemBus> Start(std::string* error);
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    const std::string& address() const { return m_address; }

private:
    PrivateSystemBus() = default;
    std::string m_folder;
    std::string m_address;
    std::unique_ptr<x11::testing::ChildWithPipes> m_daemon;
};

// The stand-in service (its path as built) on `bus`, with its arguments; null with `error` set when it did
// not own its name in time.
class StandInService {
public:
    static std::unique_ptr<StandInService> Start(const PrivateSystemBus& bus,
                                                 const std::vector<std::string>& args, std::string* error);
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // The next line it printed about a request, within `timeoutMs`; empty when none came.
    std::string NextLine(int timeoutMs);

private:
    StandInService() = default;
    std::unique_ptr<x11::testing::ChildWithPipes> m_process;
};

}  // namespace tappadoo::realtime::testing
