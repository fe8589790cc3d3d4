#include "platform/win32/Win32Clock.h"

#include "platform/win32/Win32Api.h"

#include "platform/win32/Win32CancellableWait.h"

namespace tappadoo::win32 {

namespace {

std::uint64_t ReadCounterFrequency() {
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);  // never fails on Windows XP and later
    return frequency.QuadPart > 0 ? static_cast<std::uint64_t>(frequency.QuadPart) : 1;
}

}  // namespace

Win32Clock::Win32Clock() : m_countsPerSecond(ReadCounterFrequency()) {}

Ticks Win32Clock::Now() const {
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    const auto count = static_cast<std::uint64_t>(counter.QuadPart);
    // Whole seconds and the remainder apart: count * 10^7 in one go would overflow after about two days of
    // uptime with a 10 MHz counter.
    const std::uint64_t seconds = count / m_countsPerSecond;
    const std::uint64_t remainder = count % m_countsPerSecond;
    return seconds * kTicksPerSecond + remainder * kTicksPerSecond / m_countsPerSecond;
}

std::unique_ptr<ICancellableWait> Win32Clock::NewCancellableWait() {
    return std::make_unique<Win32CancellableWait>(*this);
}

}  // namespace tappadoo::win32
