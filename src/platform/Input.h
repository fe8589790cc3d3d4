#pragma once
// The global click hook and mouse-input synthesis.
#include <cstdint>

#include "platform/Window.h"

namespace tappadoo {

class IClickHook {
public:
    virtual ~IClickHook() = default;
    // Starts reporting every left and right click on the screen to `notify` as WM_HOOK_LCLICK / WM_HOOK_RCLICK
    // with the screen position in wParam / lParam. `option` is passed through unchanged. Non-zero on success.
    virtual int HookStart(IWindow& notify, int option) = 0;
    // No report arrives after this returns.
    virtual void HookStop() = 0;
};

// Flag values of a mouse-input call.
inline constexpr std::uint32_t kMouseMoveAbsolute = 0x8001;
inline constexpr std::uint32_t kMouseLeftDown = 0x0002;
inline constexpr std::uint32_t kMouseLeftUp = 0x0004;
inline constexpr std::uint32_t kMouseRightDown = 0x0008;
inline constexpr std::uint32_t kMouseRightUp = 0x0010;

class IMouseInput {
public:
    virtual ~IMouseInput() = default;
    // One input call: for kMouseMoveAbsolute, x and y are normalised (0..65535 over the primary screen);
    // otherwise they are 0. Safe from any thread.
    virtual void Send(std::uint32_t flags, int x, int y) = 0;
    // The playback worker calls these on its own thread: BeginPlayback before anything else, EndPlayback as
    // the last thing it does, however the playback ends. A front end sets up the thread and its connection
    // here, so that the first click is not late and a missing input path shows before the first event.
    virtual void BeginPlayback() {}
    virtual void EndPlayback() {}
};

}  // namespace tappadoo
