#include "platform/win32/Win32MouseInput.h"

#include "platform/win32/Win32Api.h"

namespace tappadoo::win32 {

void Win32MouseInput::Send(std::uint32_t flags, int x, int y) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof(input));
}

}  // namespace tappadoo::win32
