#include "platform/win32/Win32Screen.h"

#include "platform/win32/Win32Api.h"

namespace tappadoo::win32 {

ScreenSize Win32Screen::PrimaryScreenSize() const {
    return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace tappadoo::win32
