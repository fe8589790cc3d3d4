#pragma once
// A program the tests start: its own environment (the test's, with some variables set or removed), its output
// in files, and its end awaited with a timeout. The destructor ends it (by its process id) if it still runs.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Environment {
    std::map<std::string, std::string> set;
    std::vector<std::string> unset;
};

class Subprocess {
public:
    // Starts `argv` (argv[0] is looked up in PATH); stdout and stderr go to the two files (empty: /dev/null).
    Subprocess(const std::vector<std::string>& argv, const Environment& environment,
               const std::string& stdoutPath, const std::string& stderrPath);
    ~Subprocess();
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    bool HasExited();
    // Whether it ended within `timeoutMs`.
    bool WaitForExit(double timeoutMs);
    // The exit code, or nothing if it has not ended or ended by a signal.
    std::optional<int> ExitCode() const;
    // "exit code N", "signal N" or "running".
    std::string Status() const;
    // SIGTERM, then SIGKILL if it has not ended within `graceMs`.
    void Stop(double graceMs = 2000);

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = 0;
};

struct CommandResult {
    int exitCode = -1;   // -1: did not end in time, or ended by a signal
    std::string output;  // stdout and stderr together
};

// Runs a short command to its end (tools such as xdotool and xwininfo).
CommandResult RunCommand(const std::vector<std::string>& argv, double timeoutMs = 10000,
                         const Environment& environment = {});

}  // namespace e2e
