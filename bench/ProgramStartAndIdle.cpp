// What the real program costs on a desktop: how long it takes from start until its main window is on screen
// (and the CPU it used until then), what it does while idle (CPU and wake-ups with the window shown and no
// input: no timer may run), its resident memory then, and how long it takes to end after its close box.
//
// Runs the program `tappadoo` of this build in the X11 test session named by TAPPADOO_X11_SESSION
// (`scripts/x11/session.sh env`), or in one of its own with a window manager and a tray host.
// Usage: program_start_idle [--runs N] [--idle-seconds S]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSession.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time (user + system) of a process in milliseconds, and its context switches (all threads), from /proc.
struct ProcessCost {
    double cpuMs = 0;
    long switches = 0;
};

ProcessCost CostOf(pid_t pid) {
    ProcessCost cost;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) {
        return cost;
    }
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) {
            cost.cpuMs += std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            std::ifstream status(tasks + "/" + entry->d_name + "/status");
            for (std::string line; std::getline(status, line);) {
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                    cost.switches += std::stol(line.substr(line.find(':') + 1));
                }
            }
        }
        closedir(dir);
    }
    return cost;
}

long StatusKilobytes(pid_t pid, const char* key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(line.find(':') + 1));
        }
    }
    return -1;
}

class XWatcher {
public:
    explicit XWatcher(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
        if (m_display != nullptr) {
            m_root = DefaultRootWindow(m_display);
            m_clientList = XInternAtom(m_display, "_NET_CLIENT_LIST", False);
            XSelectInput(m_display, m_root, PropertyChangeMask);
            m_known = ClientList();
        }
    }
    ~XWatcher() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    XWatcher(const XWatcher&) = delete;
    XWatcher& operator=(const XWatcher&) = delete;

    bool ok() const { return m_display != nullptr; }

    // Waits until a new window of class "tappadoo" with the main window's height is mapped; 0 on timeout.
    Window WaitForMainWindow(int height, int timeoutMs) {
        const Clock::time_point start = Clock::now();
        for (;;) {
            for (Window window : ClientList()) {
                if (m_known.count(window) == 0 && IsMainWindow(window, height)) {
                    return window;
                }
            }
            const int left = timeoutMs - static_cast<int>(MillisecondsSince(start));
            if (left <= 0) {
                return 0;
            }
            WaitForEvent(std::min(left, 20));
        }
    }

    // Asks the window to close, as its close box does.
    void Close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
    }

    void Forget() { m_known = ClientList(); }

private:
    std::set<Window> ClientList() {
        std::set<Window> windows;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, m_root, m_clientList, 0, 4096, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            const auto* list = reinterpret_cast<const Window*>(data);
            windows.insert(list, list + count);
            XFree(data);
        }
        return windows;
    }

    bool IsMainWindow(Window window, int height) {
        XClassHint hint{};
        if (XGetClassHint(m_display, window, &hint) == 0) {
            return false;
        }
        const bool ours = hint.res_name != nullptr && std::strcmp(hint.res_name, "tappadoo") == 0;
        XFree(hint.res_name);
        XFree(hint.res_class);
        XWindowAttributes attributes{};
        return ours && XGetWindowAttributes(m_display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable && attributes.height == height;
    }

    void WaitForEvent(int timeoutMs) {
        if (XPending(m_display) == 0) {
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, timeoutMs);
        }
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    Atom m_clientList = None;
    std::set<Window> m_known;
};

pid_t Start(const char* program) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program), nullptr};
    return posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0 ? pid : 0;
}

// Waits for the child to end; false after `timeoutMs`.
bool WaitForEnd(pid_t pid, int timeoutMs) {
    const Clock::time_point start = Clock::now();
    while (MillisecondsSince(start) < timeoutMs) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

void Print(const char* what, std::vector<double> values, const char* unit) {
    std::sort(values.begin(), values.end());
    std::printf("  %-40s median %8.1f  min %8.1f  max %8.1f %s\n", what, values[values.size() / 2],
                values.front(), values.back(), unit);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int idleSeconds = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc) {
            idleSeconds = std::atoi(argv[++i]);
        } else {
            runs = 0;
            break;
        }
    }
    if (runs < 1 || idleSeconds < 1) {
        std::fprintf(stderr, "usage: program_start_idle [--runs N] [--idle-seconds S]\n");
        return 2;
    }
    using namespace tappadoo::x11;
    std::unique_ptr<testing::PrivateSession> ownSession;
    std::string display = testing::FindTestSessionDisplay();
    if (display.empty()) {
        ownSession = testing::PrivateSession::Start({});
        if (!ownSession) {
            std::fprintf(stderr, "no X11 test session and none could be started\n");
            return 1;
        }
        display = ownSession->display();
    }
    setenv("DISPLAY", display.c_str(), 1);
    XWatcher watcher(display);
    if (!watcher.ok()) {
        std::fprintf(stderr, "cannot open display %s\n", display.c_str());
        return 1;
    }

    constexpr int kMainWindowHeight = 294;  // the main window's client height with the VL PGothic dialog font
    std::vector<double> shownMs, startCpuMs, idleCpuPercent, idleWakeups, rssKb, anonKb, closeMs;
    for (int run = 0; run < runs; ++run) {
        watcher.Forget();
        const Clock::time_point start = Clock::now();
        const pid_t pid = Start(TAPPADOO_PROGRAM);
        if (pid == 0) {
            std::fprintf(stderr, "cannot start %s\n", TAPPADOO_PROGRAM);
            return 1;
        }
        const Window main = watcher.WaitForMainWindow(kMainWindowHeight, 20000);
        if (main == 0) {
            std::fprintf(stderr, "run %d: no main window within 20 s\n", run + 1);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return 1;
        }
        shownMs.push_back(MillisecondsSince(start));
        startCpuMs.push_back(CostOf(pid).cpuMs);

        // Idle: the window shown, no input. A second to settle, then the measured span.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const ProcessCost before = CostOf(pid);
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        const ProcessCost after = CostOf(pid);
        idleCpuPercent.push_back((after.cpuMs - before.cpuMs) / (10.0 * idleSeconds));
        idleWakeups.push_back(static_cast<double>(after.switches - before.switches) / idleSeconds);
        rssKb.push_back(static_cast<double>(StatusKilobytes(pid, "VmRSS:")));
        anonKb.push_back(static_cast<double>(StatusKilobytes(pid, "RssAnon:")));

        const Clock::time_point closing = Clock::now();
        watcher.Close(main);
        if (!WaitForEnd(pid, 10000)) {
            std::fprintf(stderr, "run %d: the program did not end within 10 s of its close box\n", run + 1);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return 1;
        }
        closeMs.push_back(MillisecondsSince(closing));
    }

    double load[3] = {};
    getloadavg(load, 3);
    std::printf("tappadoo on display %s, %d runs, %d s idle each (load average %.2f)\n", display.c_str(),
                runs, idleSeconds, load[0]);
    Print("start to main window shown", shownMs, "ms");
    Print("CPU used until then", startCpuMs, "ms");
    Print("CPU while idle", idleCpuPercent, "%");
    Print("wake-ups while idle (all threads)", idleWakeups, "/s");
    Print("resident memory when idle", rssKb, "kB");
    Print("  of which its own (anonymous)", anonKb, "kB");
    Print("close box to the end of the process", closeMs, "ms");
    return 0;
}
