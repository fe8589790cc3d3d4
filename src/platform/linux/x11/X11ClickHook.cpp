#include "platform/linux/x11/X11ClickHook.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/record.h>
#include <xcb/xcbext.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/linux/realtime/RealtimeThreadScope.h"
#include "platform/linux/x11/CoordinateMapping.h"
#include "platform/linux/x11/MonitorQuery.h"
#include "platform/linux/x11/XcbConnection.h"
#include "platform/posix/UniqueFd.h"

namespace tappadoo::x11 {
namespace {

constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kRightButton = 3;
// The server confirms a new recording at once; a server that does not within this time is not usable.
constexpr auto kStartConfirmation = std::chrono::seconds(2);
// Categories of the data RECORD sends.
constexpr std::uint8_t kFromServer = 0;
constexpr std::uint8_t kStartOfData = 4;
constexpr std::uint8_t kEndOfData = 5;
// A protocol event is 32 bytes; a generic event says how many 4-byte units follow.
constexpr std::size_t kEventSize = 32;
constexpr std::uint8_t kGenericEvent = 35;

bool HasRecord(xcb_connection_t* connection) {
    if (!HasExtension(connection, &xcb_record_id)) {
        return false;
    }
    const XcbReply<xcb_record_query_version_reply_t> version(
        xcb_record_query_version_reply(connection, xcb_record_query_version(connection, 1, 13), nullptr));
    return version != nullptr;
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
        try {
            capture->m_thread = std::thread([c = capture.get()] {
                // Recorded times are taken when a report arrives: on a busy machine a thread waiting for a core
                // moved them by tens of milliseconds.
                const realtime::RealtimeThreadScope raised;
                c->Run();
            });
        } catch (const std::system_error&) {
            return nullptr;  // no thread to be had: the recording cannot start, and the caller says so
        }
        return capture;
    }

    ~Capture() {
        if (m_thread.joinable()) {
            const std::uint64_t one = 1;
            while (::write(m_wake.Get(), &one, sizeof(one)) < 0 && errno == EINTR) {
            }
            m_thread.join();
        }
        m_reporting = false;
        if (m_control && m_context != 0) {
            xcb_connection_t* control = m_control.get();
            if (m_enabled && !m_ended) {
                xcb_record_disable_context(control, m_context);
            }
            // Checked: the context is gone on the server before its data connection closes.
            XcbReply<xcb_generic_error_t>(
                xcb_request_check(control, xcb_record_free_context_checked(control, m_context)));
        }
        m_data.reset();
        m_control.reset();
    }

    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    void Retarget(IWindow& notify) { m_notify.store(&notify); }

    // The thread has stopped on its own: the server ended the recording, or went away.
    bool Ended() const { return m_threadEnded.load(); }

private:
    explicit Capture(IWindow& notify) : m_notify(&notify) {}

    bool Begin(const std::string& displayName) {
        XcbDisplay control = OpenXcbDisplay(displayName);
        XcbDisplay data = OpenXcbDisplay(displayName);
        if (!control || !data || !HasRecord(control.connection.get())) {
            return false;
        }
        m_monitor = PrimaryMonitorOf(control.connection.get(), *control.screen);
        m_control = std::move(control.connection);
        m_data = std::move(data.connection);
        m_wake = posix::UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!m_wake) {
            return false;
        }
        // Device events are recorded as the server processes them, before any delivery or grab: every press,
        // whichever window gets it, with the position of the event itself.
        xcb_record_range_t range{};
        range.device_events.first = XCB_BUTTON_PRESS;
        range.device_events.last = XCB_BUTTON_PRESS;
        const xcb_record_client_spec_t clients = XCB_RECORD_CS_ALL_CLIENTS;
        const xcb_record_context_t context = xcb_generate_id(m_control.get());
        const XcbReply<xcb_generic_error_t> error(xcb_request_check(
            m_control.get(),
            xcb_record_create_context_checked(m_control.get(), context, 0, 1, 1, &clients, &range)));
        if (error || xcb_connection_has_error(m_control.get()) != 0) {
            return false;
        }
        m_context = context;
        m_enable = xcb_record_enable_context(m_data.get(), m_context);
        if (xcb_flush(m_data.get()) <= 0) {
            return false;
        }
        m_enabled = true;
        return AwaitStartOfData();
    }

    // Success is what the server confirms: its first reply says the recording runs. Clicks from then on are
    // all reported.
    bool AwaitStartOfData() {
        const auto deadline = std::chrono::steady_clock::now() + kStartConfirmation;
        for (;;) {
            ReadWhatArrived();
            if (m_started || m_ended) {
                return m_started && !m_ended;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd x{xcb_get_file_descriptor(m_data.get()), POLLIN, 0};
            if (::poll(&x, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
                return false;
            }
        }
    }

    void Run() {
        while (!m_ended) {
            ReadWhatArrived();
            if (m_ended) {
                break;
            }
            pollfd fds[2] = {{xcb_get_file_descriptor(m_data.get()), POLLIN, 0}, {m_wake.Get(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            if ((fds[1].revents & POLLIN) != 0) {
                return;  // stopped: not an end of its own
            }
        }
        m_threadEnded = true;
    }

    // Hands out every reply the data connection has, reading what the socket holds. Everything else the
    // server sends to every client (MappingNotify when the pointer's buttons are remapped, for one) is read
    // and dropped, so that it never stands between the capture and the replies behind it.
    void ReadWhatArrived() {
        xcb_connection_t* data = m_data.get();
        for (;;) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(data, m_enable.sequence, &reply, &error) == 0) {
                break;  // nothing complete yet
            }
            const XcbReply<xcb_record_enable_context_reply_t> owned(
                static_cast<xcb_record_enable_context_reply_t*>(reply));
            const XcbReply<xcb_generic_error_t> ownedError(error);
            if (!owned) {
                m_ended = true;  // the request is over, with an error or without more data
                break;
            }
            Intercepted(*owned);
        }
        while (XcbReply<xcb_generic_event_t>(xcb_poll_for_queued_event(data))) {
        }
        if (xcb_connection_has_error(data) != 0) {
            m_ended = true;  // the server went away: nothing more will come
        }
    }

    void Intercepted(const xcb_record_enable_context_reply_t& reply) {
        switch (reply.category) {
            case kStartOfData:
                m_started = true;
                return;
            case kEndOfData:
                m_ended = true;
                return;
            case kFromServer:
                break;
            default:
                return;
        }
        if (!m_reporting) {
            return;
        }
        const std::uint8_t* bytes = xcb_record_enable_context_data(&reply);
        const std::size_t length = static_cast<std::size_t>(xcb_record_enable_context_data_length(&reply));
        // One reply may hold several events.
        for (std::size_t offset = 0; offset + kEventSize <= length;) {
            xcb_button_press_event_t event;
            std::memcpy(&event, bytes + offset,
                        sizeof(event));  // the reply buffer has no alignment guarantee
            std::size_t size = kEventSize;
            if ((event.response_type & 0x7f) == kGenericEvent) {
                std::uint32_t extra = 0;
                std::memcpy(&extra, bytes + offset + 4, sizeof(extra));
                size += std::size_t{extra} * 4;
            } else {
                Report(event);
            }
            offset += size;
        }
    }

    void Report(const xcb_button_press_event_t& event) {
        const unsigned int button = event.detail;
        if ((event.response_type & 0x7f) != XCB_BUTTON_PRESS ||
            (button != kLeftButton && button != kRightButton)) {
            return;
        }
        const Position at = RootToPrimaryRelative(event.root_x, event.root_y, m_monitor);
        m_notify.load()->PostToWindow(button == kLeftButton ? WM_HOOK_LCLICK : WM_HOOK_RCLICK,
                                      ReportCoordinate(at.x), static_cast<LParam>(ReportCoordinate(at.y)));
    }

    std::atomic<IWindow*> m_notify;
    XcbConnection m_control;
    XcbConnection m_data;
    posix::UniqueFd m_wake;
    PrimaryMonitor m_monitor;
    xcb_record_context_t m_context = 0;
    xcb_record_enable_context_cookie_t m_enable{};
    // Touched only by the thread that owns the data connection at the time.
    bool m_enabled = false;
    bool m_started = false;
    bool m_ended = false;
    bool m_reporting = false;
    std::atomic<bool> m_threadEnded{false};
    std::thread m_thread;
};

X11ClickHook::X11ClickHook(std::string displayName) : m_displayName(std::move(displayName)) {}

X11ClickHook::~X11ClickHook() {
    HookStop();
}

int X11ClickHook::HookStart(IWindow& notify, int /*option*/) {
    if (m_capture && m_capture->Ended()) {
        m_capture.reset();  // a capture that stopped on its own reports nothing more: start a new one
    }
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
