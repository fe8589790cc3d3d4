#include "Win32Api.h"
#include "Win32Clock.h"
#include "bench/SystemClock.h"

namespace tappadoo {

std::unique_ptr<IClock> MakeSystemClock() {
    return std::make_unique<win32::Win32Clock>();
}

// std::clock on Windows counts wall time since the start, so ask for the process's CPU times.
double ProcessCpuSeconds() {
    FILETIME creation, exit, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
        return 0.0;
    }
    auto seconds = [](const FILETIME& t) {
        const ULONGLONG ticks = (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        return static_cast<double>(ticks) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

}  // namespace tappadoo
