#pragma once
// The calling thread raised as the playback worker is (real-time where the system allows it, in the same
// order), for as long as this object lives: for threads that only wait and forward, such as the click
// capture's.
#include "platform/linux/realtime/LinuxThreadControls.h"
#include "platform/linux/realtime/PlaybackThreadPriority.h"

namespace tappadoo::realtime {

class RealtimeThreadScope {
public:
    RealtimeThreadScope();
    ~RealtimeThreadScope();
    RealtimeThreadScope(const RealtimeThreadScope&) = delete;
    RealtimeThreadScope& operator=(const RealtimeThreadScope&) = delete;

    PriorityWay way() const { return m_raised.way; }

private:
    LinuxThreadControls m_controls;
    RaisedThread m_raised;
};

}  // namespace tappadoo::realtime
