#pragma once
// Starting test tools (xdotool, the observer) as child processes.
#include <sys/types.h>

#include <string>
#include <vector>

namespace tappadoo::x11::testing {

// Runs the program (looked up in PATH) with the arguments and waits for it; its exit status, or -1 when it
// could not run or ended by a signal.
int RunProgram(const std::vector<std::string>& argv);

// A child whose stdin and stdout are pipes to us. Ended (stdin closed, then SIGTERM, then SIGKILL) and reaped
// when this object goes.
class ChildWithPipes {
public:
    // Null pid() when it could not start.
    explicit ChildWithPipes(const std::vector<std::string>& argv);
    ~ChildWithPipes();
    ChildWithPipes(const ChildWithPipes&) = delete;
    ChildWithPipes& operator=(const ChildWithPipes&) = delete;

    pid_t pid() const { return m_pid; }
    int stdoutFd() const { return m_stdout; }
    // Closes the child's stdin and waits up to `timeoutMs` for it to exit; then SIGTERM, then SIGKILL. Its
    // exit status, or -1 when it did not exit by itself.
    int End(int timeoutMs);

private:
    pid_t m_pid = 0;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_status = -1;
    bool m_reaped = false;
};

}  // namespace tappadoo::x11::testing
