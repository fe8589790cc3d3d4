#include "Subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files.h"
#include "Poll.h"

extern char** environ;

namespace e2e {
namespace {

std::vector<std::string> EnvironmentStrings(const Environment& environment) {
    std::vector<std::string> strings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool dropped = environment.set.count(name) > 0;
        for (const std::string& unset : environment.unset) {
            dropped = dropped || unset == name;
        }
        if (!dropped) {
            strings.push_back(text);
        }
    }
    for (const auto& [name, value] : environment.set) {
        strings.push_back(name + "=" + value);
    }
    return strings;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

Subprocess::Subprocess(const std::vector<std::string>& argv, const Environment& environment,
                       const std::string& stdoutPath, const std::string& stderrPath) {
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = EnvironmentStrings(environment);
    std::vector<char*> argumentPointers = Pointers(arguments);
    std::vector<char*> variablePointers = Pointers(variables);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const char* out = stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str();
    const char* err = stderrPath.empty() ? "/dev/null" : stderrPath.c_str();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!stderrPath.empty() && stderrPath == stdoutPath) {
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argumentPointers[0], &actions, nullptr, argumentPointers.data(),
                     variablePointers.data()) == 0) {
        m_pid = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
}

Subprocess::~Subprocess() {
    if (m_pid > 0 && !HasExited()) {
        Stop();
    }
}

bool Subprocess::HasExited() {
    if (m_pid <= 0) {
        return true;
    }
    if (!m_exited && waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
        m_exited = true;
    }
    return m_exited;
}

bool Subprocess::WaitForExit(double timeoutMs) {
    return WaitUntil([this] { return HasExited(); }, timeoutMs);
}

std::optional<int> Subprocess::ExitCode() const {
    if (m_pid <= 0 || !m_exited || !WIFEXITED(m_status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(m_status);
}

std::string Subprocess::Status() const {
    if (m_pid <= 0) {
        return "not started";
    }
    if (!m_exited) {
        return "running";
    }
    if (WIFSIGNALED(m_status)) {
        return "signal " + std::to_string(WTERMSIG(m_status));
    }
    return "exit code " + std::to_string(WEXITSTATUS(m_status));
}

void Subprocess::Stop(double graceMs) {
    if (HasExited()) {
        return;
    }
    kill(m_pid, SIGTERM);
    if (!WaitForExit(graceMs)) {
        kill(m_pid, SIGKILL);
        WaitForExit(graceMs);
    }
}

CommandResult RunCommand(const std::vector<std::string>& argv, double timeoutMs,
                         const Environment& environment) {
    const std::string outputPath = TemporaryFileName("command");
    CommandResult result;
    {
        Subprocess process(argv, environment, outputPath, outputPath);
        if (process.WaitForExit(timeoutMs) && process.ExitCode()) {
            result.exitCode = *process.ExitCode();
        }
    }
    result.output = ReadFileBytes(outputPath).value_or("");
    std::remove(outputPath.c_str());
    return result;
}

}  // namespace e2e
