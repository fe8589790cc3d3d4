#include "platform/linux/x11/XWaylandConsent.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace tappadoo::x11 {

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int ParseInt(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return -1;
    }
    int value = -1;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    return error == std::errc() && end != text.data() + start ? value : -1;
}

// /proc/PID/stat: "pid (name) state parent ..."; the name may hold blanks and parentheses.
int ParentOf(const std::string& stat) {
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    int parent = -1;
    rest >> state >> parent;
    return parent;
}

std::vector<ProcessInfo> Processes() {
    std::vector<ProcessInfo> processes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const int pid = ParseInt(entry.path().filename().string());
        if (pid <= 0) {
            continue;
        }
        ProcessInfo process{pid, ParentOf(ReadAll(entry.path() / "stat")), {}};
        const std::string commandLine = ReadAll(entry.path() / "cmdline");
        for (std::size_t start = 0; start < commandLine.size();) {
            const std::size_t end = std::min(commandLine.find('\0', start), commandLine.size());
            process.arguments.push_back(commandLine.substr(start, end - start));
            start = end + 1;
        }
        processes.push_back(std::move(process));
    }
    return processes;
}

}  // namespace

bool XWaylandAsksBeforeXTest(const std::vector<ProcessInfo>& processes, int lockPid) {
    if (lockPid <= 0) {
        return false;
    }
    return std::any_of(processes.begin(), processes.end(), [lockPid](const ProcessInfo& process) {
        const std::vector<std::string>& arguments = process.arguments;
        return (process.pid == lockPid || process.parent == lockPid) && !arguments.empty() &&
               std::filesystem::path(arguments[0]).filename() == "Xwayland" &&
               std::find(arguments.begin(), arguments.end(), "-enable-ei-portal") != arguments.end();
    });
}

int DisplayNumber(std::string_view display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) {
        return -1;
    }
    display.remove_prefix(colon + 1);
    return ParseInt(display.substr(0, display.find('.')));
}

bool XWaylandAsksBeforeXTest() {
    const char* display = std::getenv("DISPLAY");
    const int number = DisplayNumber(display != nullptr ? display : "");
    if (number < 0) {
        return false;
    }
    // The lock file holds the server's process id as ten characters, blank-padded.
    const int lockPid = ParseInt(ReadAll("/tmp/.X" + std::to_string(number) + "-lock"));
    return XWaylandAsksBeforeXTest(Processes(), lockPid);
}

}  // namespace tappadoo::x11
