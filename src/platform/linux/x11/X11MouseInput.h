#pragma once
// Mouse input through the XTEST extension, as real device input: every program sees it as the user's.
#include <cstdint>
#include <string>

#include "platform/Input.h"

namespace tappadoo::x11 {

class X11MouseInput final : public IMouseInput {
public:
    // `displayName` empty: $DISPLAY.
    explicit X11MouseInput(std::string displayName = {});

    // Each calling thread (the playback worker) has a connection of its own. BeginPlayback opens it and takes
    // the primary monitor's place, so a playback maps onto the layout it started with and its first click
    // leaves as promptly as the others; when the display or XTEST is missing it says so on stderr, once.
    // EndPlayback closes it. Without BeginPlayback, the first Send opens it, and the thread's end closes it.
    void BeginPlayback() override;
    void EndPlayback() override;
    // Each event leaves at once. Without a display or XTEST, or once the server has gone, nothing happens.
    void Send(std::uint32_t flags, int x, int y) override;

private:
    std::string m_displayName;
};

}  // namespace tappadoo::x11
