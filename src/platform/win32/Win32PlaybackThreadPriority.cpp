#include "platform/win32/Win32PlaybackThreadPriority.h"

namespace tappadoo::win32 {
namespace {

// avrt.dll's entry points, looked up at run time.
using SetTaskFunction = HANDLE(WINAPI*)(LPCWSTR taskName, LPDWORD taskIndex);
using SetTaskPriorityFunction = BOOL(WINAPI*)(HANDLE task, int priority);
using RevertTaskFunction = BOOL(WINAPI*)(HANDLE task);
constexpr int kTaskPriorityHigh = 1;  // AVRT_PRIORITY_HIGH

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
    // The documented way to type an export: through a function pointer of no particular type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

std::wstring SystemAvrtPath() {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    return std::wstring(folder, length) + L"\\avrt.dll";
}

}  // namespace

const char* PlaybackPriorityWayName(PlaybackPriorityWay way) {
    switch (way) {
        case PlaybackPriorityWay::MultimediaClass:
            return "multimedia class scheduler (Pro Audio) and a raised thread priority";
        case PlaybackPriorityWay::ThreadPriority:
            return "raised thread priority";
        case PlaybackPriorityWay::Unchanged:
            break;
    }
    return "unchanged";
}

RaisedPlaybackThread RaisePlaybackThread(const std::wstring& avrtPath) {
    RaisedPlaybackThread raised;
    HANDLE self = ::GetCurrentThread();
    const int before = ::GetThreadPriority(self);
    if (before != THREAD_PRIORITY_ERROR_RETURN) {
        raised.priorityBefore = before;
    }
    // A thread already above the raised level (started so by its user) is not lowered.
    if (before == THREAD_PRIORITY_ERROR_RETURN || before >= kPlaybackThreadPriority) {
        return raised;
    }
    if (::SetThreadPriority(self, kPlaybackThreadPriority)) {
        raised.way = PlaybackPriorityWay::ThreadPriority;
    }
    const std::wstring path = avrtPath.empty() ? SystemAvrtPath() : avrtPath;
    raised.avrt = path.empty() ? nullptr : ::LoadLibraryW(path.c_str());
    if (raised.avrt == nullptr) {
        return raised;
    }
    const auto setTask = Lookup<SetTaskFunction>(raised.avrt, "AvSetMmThreadCharacteristicsW");
    const auto setTaskPriority = Lookup<SetTaskPriorityFunction>(raised.avrt, "AvSetMmThreadPriority");
    const auto revert = Lookup<RevertTaskFunction>(raised.avrt, "AvRevertMmThreadCharacteristics");
    DWORD taskIndex = 0;
    if (setTask != nullptr && setTaskPriority != nullptr && revert != nullptr) {
        raised.task = setTask(L"Pro Audio", &taskIndex);
    }
    if (raised.task == nullptr) {
        ::FreeLibrary(raised.avrt);
        raised.avrt = nullptr;
        return raised;
    }
    setTaskPriority(raised.task, kTaskPriorityHigh);
    raised.way = PlaybackPriorityWay::MultimediaClass;
    return raised;
}

void RestorePlaybackThread(RaisedPlaybackThread& raised) {
    if (raised.task != nullptr) {
        const auto revert = Lookup<RevertTaskFunction>(raised.avrt, "AvRevertMmThreadCharacteristics");
        revert(raised.task);
        raised.task = nullptr;
    }
    if (raised.avrt != nullptr) {
        ::FreeLibrary(raised.avrt);
        raised.avrt = nullptr;
    }
    if (raised.way != PlaybackPriorityWay::Unchanged) {
        ::SetThreadPriority(::GetCurrentThread(), raised.priorityBefore);
    }
    raised.way = PlaybackPriorityWay::Unchanged;
}

}  // namespace tappadoo::win32
