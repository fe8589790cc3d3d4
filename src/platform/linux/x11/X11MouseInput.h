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

    // Each calling thread (the playback worker) gets a connection of its own, opened on its first call and
    // closed when the thread ends; it also takes the primary monitor's place then, so a playback maps onto
    // the layout it started with. Each event leaves at once. Without a display or XTEST nothing happens.
    void Send(std::uint32_t flags, int x, int y) override;

private:
    std::string m_displayName;
};

}  // namespace tappadoo::x11
