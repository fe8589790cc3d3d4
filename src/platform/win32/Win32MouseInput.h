#pragma once
// Synthesised mouse input: one input event per call, with the flags exactly as given.
#include "platform/Input.h"

namespace tappadoo::win32 {

class Win32MouseInput final : public IMouseInput {
public:
    void Send(std::uint32_t flags, int x, int y) override;
    // The worker plays at a raised priority (Win32PlaybackThreadPriority) and is restored after.
    void BeginPlayback() override;
    void EndPlayback() override;
};

}  // namespace tappadoo::win32
