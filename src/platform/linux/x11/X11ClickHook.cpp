#include "platform/linux/x11/X11ClickHook.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/linux/realtime/RealtimeThreadScope.h"
#include "platform/linux/x11/CoordinateMapping.h"
#include "platform/linux/x11/DisplayConnection.h"
#include "platform/linux/x11/MonitorQuery.h"
#include "platform/posix/UniqueFd.h"

namespace tappadoo::x11 {
namespace {

constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kRightButton = 3;
// The server confirms a new recording at once; a server that does not within this time is not usable.
constexpr auto kStartConfirmation = std::chrono::seconds(2);

// Asked through the core protocol: libXtst reports a missing extension on stderr and keeps memory for it.
bool HasRecord(Display* display) {
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XQueryExtension(display, "RECORD", &opcode, &eventBase, &errorBase) &&
           XRecordQueryVersion(display, &major, &minor);
}

// The same 32-bit signed reading the Windows hook's reports have, so negative positions survive.
WParam ReportCoordinate(int value) {
    return static_cast<WParam>(static_cast<std::intptr_t>(value));
}

}  // namespace

// One recording: the control connection (creates and ends the context), the data connection (receives what
// the context records; blocked for anything else while it runs), the thread that reads it, and the descriptor
// that wakes that thread to stop. Created on the UI thread; between its thread's start and join, only that
// thread touches the data connection.
class X11ClickHook::Capture {
public:
    static std::unique_ptr<Capture> Start(const std::string& displayName, IWindow& notify) {
        std::unique_ptr<Capture> capture(new Capture(notify));
        if (!capture->Begin(displayName)) {
            return nullptr;  // the destructor takes down whatever was set up
        }
        capture->m_reporting = true;
        capture->m_thread = std::thread([c = capture.get()] {
            // Recorded times are taken when a report arrives: on a busy machine a thread waiting for a core
            // moved them by tens of milliseconds.
            const realtime::RealtimeThreadScope raised;
            c->Run();
        });
        return capture;
    }

    ~Capture() {
        if (m_thread.joinable()) {
            const std::uint64_t one = 1;
            while (::write(m_wake.Get(), &one, sizeof(one)) < 0 && errno == EINTR) {
            }
            m_thread.join();
        }
        // Replies still in the data connection are read while it closes, here on this thread: they must not
        // become reports after the stop.
        m_reporting = false;
        if (m_control && m_context != 0) {
            if (m_enabled && !m_ended) {
                XRecordDisableContext(m_control.get(), m_context);
            }
            XRecordFreeContext(m_control.get(), m_context);
            // The data connection only answers again once the server has ended the context.
            XSync(m_control.get(), False);
        }
        m_data.reset();
        m_control.reset();
    }

    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    void Retarget(IWindow& notify) { m_notify.store(&notify); }

private:
    explicit Capture(IWindow& notify) : m_notify(&notify) {}

    bool Begin(const std::string& displayName) {
        m_control = OpenDisplayConnection(displayName);
        m_data = OpenDisplayConnection(displayName);
        if (!m_control || !m_data || !HasRecord(m_control.get())) {
            return false;
        }
        m_monitor = PrimaryMonitorOf(m_control.get());
        m_wake = posix::UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!m_wake) {
            return false;
        }
        // Device events are recorded as the server processes them, before any delivery or grab: every press,
        // whichever window gets it, with the position of the event itself.
        XRecordRange* range = XRecordAllocRange();
        if (range == nullptr) {
            return false;
        }
        range->device_events.first = ButtonPress;
        range->device_events.last = ButtonPress;
        XRecordClientSpec clients = XRecordAllClients;
        m_context = XRecordCreateContext(m_control.get(), 0, &clients, 1, &range, 1);
        XFree(range);
        if (m_context == 0) {
            return false;
        }
        // The context must exist on the server before the other connection enables it.
        XSync(m_control.get(), False);
        if (!XRecordEnableContextAsync(m_data.get(), m_context, &Capture::OnIntercepted,
                                       reinterpret_cast<XPointer>(this))) {
            return false;
        }
        m_enabled = true;
        return AwaitStartOfData();
    }

    // Errors on these connections may be swallowed by whoever owns Xlib's error handler, so success is what
    // the server confirms: its first reply says the recording runs. Clicks from then on are all reported.
    bool AwaitStartOfData() {
        const auto deadline = std::chrono::steady_clock::now() + kStartConfirmation;
        for (;;) {
            XRecordProcessReplies(m_data.get());
            if (m_started || m_ended) {
                return m_started && !m_ended;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd x{ConnectionNumber(m_data.get()), POLLIN, 0};
            const int ready = ::poll(&x, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno != EINTR) {
                return false;
            }
            if (ready > 0 && (x.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                return false;
            }
        }
    }

    void Run() {
        Display* data = m_data.get();
        while (!m_ended) {
            // Replies Xlib has already read into its buffer would not wake poll: hand them out first.
            XRecordProcessReplies(data);
            pollfd fds[2] = {{ConnectionNumber(data), POLLIN, 0}, {m_wake.Get(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if ((fds[1].revents & POLLIN) != 0) {
                return;  // stop
            }
            if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                return;  // the server went away: nothing more will come
            }
        }
    }

    static void OnIntercepted(XPointer closure, XRecordInterceptData* data) {
        reinterpret_cast<Capture*>(closure)->Intercepted(*data);
        XRecordFreeData(data);
    }

    void Intercepted(const XRecordInterceptData& data) {
        switch (data.category) {
            case XRecordStartOfData:
                m_started = true;
                return;
            case XRecordEndOfData:
                m_ended = true;
                return;
            case XRecordFromServer:
                break;
            default:
                return;
        }
        if (!m_reporting || data.data == nullptr || data.data_len * 4 < sizeof(xEvent)) {
            return;
        }
        xEvent event;
        std::memcpy(&event, data.data, sizeof(event));  // the reply buffer has no alignment guarantee
        const unsigned int button = event.u.u.detail;
        if ((event.u.u.type & 0x7f) != ButtonPress || (button != kLeftButton && button != kRightButton)) {
            return;
        }
        const Position at =
            RootToPrimaryRelative(event.u.keyButtonPointer.rootX, event.u.keyButtonPointer.rootY, m_monitor);
        m_notify.load()->PostToWindow(button == kLeftButton ? WM_HOOK_LCLICK : WM_HOOK_RCLICK,
                                      ReportCoordinate(at.x), static_cast<LParam>(ReportCoordinate(at.y)));
    }

    std::atomic<IWindow*> m_notify;
    DisplayConnection m_control;
    DisplayConnection m_data;
    posix::UniqueFd m_wake;
    PrimaryMonitor m_monitor;
    XRecordContext m_context = 0;
    // Touched only by the thread that owns the data connection at the time.
    bool m_enabled = false;
    bool m_started = false;
    bool m_ended = false;
    bool m_reporting = false;
    std::thread m_thread;
};

X11ClickHook::X11ClickHook(std::string displayName) : m_displayName(std::move(displayName)) {}

X11ClickHook::~X11ClickHook() {
    HookStop();
}

int X11ClickHook::HookStart(IWindow& notify, int /*option*/) {
    if (m_capture) {
        m_capture->Retarget(notify);
        return 1;
    }
    m_capture = Capture::Start(m_displayName, notify);
    return m_capture ? 1 : 0;
}

void X11ClickHook::HookStop() {
    m_capture.reset();
}

}  // namespace tappadoo::x11
