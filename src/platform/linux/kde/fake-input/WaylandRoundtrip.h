#pragma once
// Waiting on a Wayland connection with a time limit: libwayland's own roundtrip and flush wait for ever on a
// compositor that stopped answering, and the playback worker must not hang.
#include <chrono>

struct wl_display;

namespace tappadoo::kde {

enum class WaitResult { Done, Broken, TimedOut };

// Sends everything queued, waiting for room in the socket at most `limit`.
WaitResult FlushWithin(wl_display* display, std::chrono::milliseconds limit);

// Waits until the compositor has handled every request sent so far, dispatching the events that arrive
// meanwhile on the default queue, at most `limit`.
WaitResult RoundtripWithin(wl_display* display, std::chrono::milliseconds limit);

}  // namespace tappadoo::kde
