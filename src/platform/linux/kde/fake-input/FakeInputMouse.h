#pragma once
// Mouse input on a KDE Plasma Wayland session: KWin's fake-input protocol moves and presses a pointer device
// of KWin's own, so every window, native Wayland or XWayland, gets the clicks as the user's.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Input.h"
#include "platform/linux/session/Say.h"

namespace tappadoo::kde {

// The primary monitor in KWin's global logical pixels.
struct MonitorRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class FakeInputMouse final : public IMouseInput {
public:
    // `primaryMonitor` is asked at the start of each playback (on the playback worker).
    explicit FakeInputMouse(std::function<MonitorRect()> primaryMonitor,
                            session::SayLine say = session::SayOnStderr);
    ~FakeInputMouse() override;
    FakeInputMouse(const FakeInputMouse&) = delete;
    FakeInputMouse& operator=(const FakeInputMouse&) = delete;

    // On the playback worker: opens the thread's own Wayland connection and takes the primary monitor, so a
    // playback maps onto the layout it started with, its first click is neither lost nor late, and a missing
    // protocol is said before the first event.
    void BeginPlayback() override;
    // Releases any button this thread still holds (a playback stopped between press and release) and closes
    // the connection.
    void EndPlayback() override;
    // Each event leaves at once; a thread that did not begin a playback connects on its first call (and
    // closes when it ends). When the protocol is missing or the connection breaks, the reason is said once
    // and the rest of the playback's events are dropped.
    void Send(std::uint32_t flags, int x, int y) override;

private:
    struct ThreadState;
    ThreadState& State();
    void Open(ThreadState& state);
    void Failed(ThreadState& state, const std::string& reason);
    void Press(ThreadState& state, std::uint32_t button, bool pressed);

    const std::uint64_t
        m_serial;  // tells this object's thread states from a former one's at the same address
    std::function<MonitorRect()> m_primaryMonitor;
    session::SayLine m_say;
};

}  // namespace tappadoo::kde
