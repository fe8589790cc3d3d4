#include "platform/win32/Win32MouseInput.h"

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32PlaybackThreadPriority.h"

namespace tappadoo::win32 {
namespace {

// Begin and End run on the same worker thread; a new worker may begin while the last one ends.
thread_local RaisedPlaybackThread t_raised;

}  // namespace

void Win32MouseInput::BeginPlayback() {
    t_raised = RaisePlaybackThread();
}

void Win32MouseInput::EndPlayback() {
    RestorePlaybackThread(t_raised);
}

void Win32MouseInput::Send(std::uint32_t flags, int x, int y) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof(input));
}

}  // namespace tappadoo::win32
