#pragma once
// The playback worker's scheduling while it plays, so that a busy machine does not make clicks late: a raised
// thread priority, and the multimedia class scheduler's task for professional audio when avrt.dll is there
// (loaded at run time: it is missing from some editions). The waits stay on the high-resolution timer.
#include <string>

#include "platform/win32/Win32Api.h"

namespace tappadoo::win32 {

enum class PlaybackPriorityWay {
    MultimediaClass,  // the multimedia class scheduler's task, on top of the raised priority
    ThreadPriority,   // the raised thread priority alone
    Unchanged,
};

const char* PlaybackPriorityWayName(PlaybackPriorityWay way);

struct RaisedPlaybackThread {
    PlaybackPriorityWay way = PlaybackPriorityWay::Unchanged;
    int priorityBefore = THREAD_PRIORITY_NORMAL;
    HMODULE avrt = nullptr;
    HANDLE task = nullptr;
};

// Above every normal thread of the other programs, below the time-critical level of the system's own.
inline constexpr int kPlaybackThreadPriority = THREAD_PRIORITY_HIGHEST;

// On the calling thread, before its first click. `avrtPath` empty: avrt.dll from the system folder (never
// from the program's or the current folder).
RaisedPlaybackThread RaisePlaybackThread(const std::wstring& avrtPath = {});

// On the same thread after its last click: back to how it was, for a thread that lives on.
void RestorePlaybackThread(RaisedPlaybackThread& raised);

}  // namespace tappadoo::win32
