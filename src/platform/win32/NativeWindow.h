#pragma once
// From the core's window object back to the native window it stands for.
#include "platform/win32/Win32Api.h"

#include "platform/Window.h"

namespace tappadoo::win32 {

// The window handle behind a window of this front end; null for null, for another kind of IWindow, or once
// the window has been destroyed.
HWND NativeHandleOf(const IWindow* window);

}  // namespace tappadoo::win32
