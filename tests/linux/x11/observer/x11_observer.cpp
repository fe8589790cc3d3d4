// x11_observer: an independent witness of pointer input for tests. Records, through the RECORD extension,
// every button press and release the X server processes (and pointer motion with --motion), whoever caused it
// and whichever window receives it, and prints one line per event on stdout:
//
//   ready                                   once recording runs; nothing before it is seen
//   press button=1 x=640 y=200 server_ms=86400123 monotonic_ms=86400123.456
//   release button=1 x=640 y=200 server_ms=86400131 monotonic_ms=86400131.020
//   motion button=0 x=641 y=200 server_ms=86400140 monotonic_ms=86400140.311
//
// x and y are root-window pixels from the event itself; server_ms is the event's X server time (the server's
// CLOCK_MONOTONIC in milliseconds, 32 bits); monotonic_ms is this program's CLOCK_MONOTONIC when it received
// the event. Runs until SIGTERM or SIGINT, or until its stdin ends when stdin is a pipe, socket or terminal.
// Exit status 0 after a stop, 2 without a display, 3 without RECORD.
//
// Deliberately written apart from the program's own click capture: it must not share that code's mistakes.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Observation {
    bool ready = false;
};

double MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void OnIntercepted(XPointer closure, XRecordInterceptData* data) {
    auto* observation = reinterpret_cast<Observation*>(closure);
    if (data->category == XRecordStartOfData) {
        observation->ready = true;
        std::printf("ready\n");
    } else if (data->category == XRecordFromServer && data->data != nullptr &&
               data->data_len * 4 >= sizeof(xEvent)) {
        const double received = MonotonicMilliseconds();
        xEvent event;
        std::memcpy(&event, data->data, sizeof(event));  // the reply buffer has no alignment guarantee
        const char* kind = nullptr;
        switch (event.u.u.type & 0x7f) {
            case ButtonPress:
                kind = "press";
                break;
            case ButtonRelease:
                kind = "release";
                break;
            case MotionNotify:
                kind = "motion";
                break;
            default:
                break;
        }
        if (kind != nullptr) {
            const int button = (event.u.u.type & 0x7f) == MotionNotify ? 0 : event.u.u.detail;
            std::printf("%s button=%d x=%d y=%d server_ms=%lu monotonic_ms=%.3f\n", kind, button,
                        event.u.keyButtonPointer.rootX, event.u.keyButtonPointer.rootY,
                        static_cast<unsigned long>(event.u.keyButtonPointer.time), received);
        }
    }
    XRecordFreeData(data);
}

// A pipe, socket or terminal on stdin belongs to whoever started us: its end means stop. /dev/null or a file
// would end at once.
bool StdinSignalsStop() {
    struct stat info {};
    if (fstat(STDIN_FILENO, &info) != 0) {
        return false;
    }
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || isatty(STDIN_FILENO);
}

int Usage() {
    std::fprintf(stderr, "usage: x11_observer [--motion]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool motion = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--motion") == 0) {
            motion = true;
        } else {
            return Usage();
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Signals arrive through a descriptor polled beside the X connection.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    // RECORD needs two connections: one to control the context, one that receives its data.
    Display* control = XOpenDisplay(nullptr);
    Display* data = XOpenDisplay(nullptr);
    if (control == nullptr || data == nullptr) {
        std::fprintf(stderr, "x11_observer: cannot open display %s\n", XDisplayName(nullptr));
        return 2;
    }
    int major = 0;
    int minor = 0;
    if (!XRecordQueryVersion(control, &major, &minor)) {
        std::fprintf(stderr, "x11_observer: the X server has no RECORD extension\n");
        return 3;
    }
    XRecordRange* range = XRecordAllocRange();
    range->device_events.first = ButtonPress;
    range->device_events.last = motion ? MotionNotify : ButtonRelease;
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(control, False);
    Observation observation;
    if (context == 0 ||
        !XRecordEnableContextAsync(data, context, OnIntercepted, reinterpret_cast<XPointer>(&observation))) {
        std::fprintf(stderr, "x11_observer: cannot start recording\n");
        return 3;
    }

    const bool watchStdin = StdinSignalsStop();
    bool running = true;
    while (running) {
        // Replies already read into Xlib's buffer would not wake poll: handle them first.
        XRecordProcessReplies(data);
        pollfd fds[3] = {
            {ConnectionNumber(data), POLLIN, 0}, {signalFd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int count = poll(fds, watchStdin ? 3 : 2, -1);
        if (count < 0) {
            continue;  // interrupted
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            std::fprintf(stderr, "x11_observer: the X connection closed\n");
            return 2;
        }
        if (fds[1].revents & POLLIN) {
            running = false;
        }
        if (watchStdin && (fds[2].revents & (POLLIN | POLLHUP))) {
            char discard[256];
            if (read(STDIN_FILENO, discard, sizeof(discard)) <= 0) {
                running = false;
            }
        }
    }
    // Events the server sent before the stop are still delivered; then the context ends.
    XRecordProcessReplies(data);
    XRecordDisableContext(control, context);
    XRecordFreeContext(control, context);
    XSync(control, False);
    XCloseDisplay(data);
    XCloseDisplay(control);
    std::fflush(stdout);
    return 0;
}
