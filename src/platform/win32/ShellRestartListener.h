#pragma once
// Told when the shell (Explorer) has restarted and lost every notification-area icon.
#include "platform/win32/Win32Api.h"

namespace tappadoo::win32 {

class ShellRestartListener {
public:
    // `window` is the top-level window of ours that received the shell's "TaskbarCreated" broadcast.
    virtual void OnShellRestarted(HWND window) = 0;

protected:
    ~ShellRestartListener() = default;
};

}  // namespace tappadoo::win32
