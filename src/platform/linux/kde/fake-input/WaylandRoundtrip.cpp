#include "platform/linux/kde/fake-input/WaylandRoundtrip.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>

namespace tappadoo::kde {
namespace {

using Clock = std::chrono::steady_clock;

int RemainingMilliseconds(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the connection's socket is ready for `events`; false when the deadline passed first.
bool PollUntil(wl_display* display, short events, Clock::time_point deadline) {
    pollfd descriptor{wl_display_get_fd(display), events, 0};
    for (;;) {
        const int ready = poll(&descriptor, 1, RemainingMilliseconds(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

void OnSyncDone(void* data, wl_callback*, std::uint32_t) {
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener kSyncListener = {OnSyncDone};

WaitResult FlushUntil(wl_display* display, Clock::time_point deadline) {
    while (wl_display_flush(display) < 0) {
        if (errno != EAGAIN) {
            return WaitResult::Broken;
        }
        if (!PollUntil(display, POLLOUT, deadline)) {
            return WaitResult::TimedOut;
        }
    }
    return WaitResult::Done;
}

}  // namespace

WaitResult FlushWithin(wl_display* display, std::chrono::milliseconds limit) {
    return FlushUntil(display, Clock::now() + limit);
}

WaitResult RoundtripWithin(wl_display* display, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    bool done = false;
    wl_callback* sync = wl_display_sync(display);
    if (sync == nullptr) {
        return WaitResult::Broken;
    }
    wl_callback_add_listener(sync, &kSyncListener, &done);
    WaitResult result = FlushUntil(display, deadline);
    while (result == WaitResult::Done && !done) {
        // The documented way to read with a time limit: announce the read, poll, then read or cancel.
        if (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                result = WaitResult::Broken;
            }
            continue;
        }
        if (!PollUntil(display, POLLIN, deadline)) {
            wl_display_cancel_read(display);
            result = WaitResult::TimedOut;
        } else if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
            result = WaitResult::Broken;
        }
    }
    wl_callback_destroy(sync);
    return result;
}

}  // namespace tappadoo::kde
