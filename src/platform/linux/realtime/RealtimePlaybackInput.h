#pragma once
// Mouse input whose playback worker plays with real-time scheduling where the system allows it: wraps the
// input that makes the clicks and raises the worker around each playback.
#include <atomic>

#include "platform/Input.h"
#include "platform/linux/realtime/LinuxThreadControls.h"
#include "platform/linux/realtime/PlaybackThreadPriority.h"
#include "platform/linux/realtime/RealtimeKitClient.h"

namespace tappadoo::realtime {

class RealtimePlaybackInput final : public IMouseInput {
public:
    // The thread's own kernel calls and RealtimeKit on the system bus.
    explicit RealtimePlaybackInput(IMouseInput& input);
    // `realtimeKit` may be null.
    RealtimePlaybackInput(IMouseInput& input, IThreadControls& controls, IRealtimeKit* realtimeKit);

    void Send(std::uint32_t flags, int x, int y) override;
    // The thread is raised before the wrapped input sets up its connection, and restored after it is done.
    void BeginPlayback() override;
    void EndPlayback() override;

    // How the last playback's worker was raised (for the benchmark's report).
    PriorityWay LastWay() const { return m_lastWay.load(); }

private:
    IMouseInput& m_input;
    LinuxThreadControls m_systemControls;
    RealtimeKitClient m_systemRealtimeKit;
    IThreadControls& m_controls;
    IRealtimeKit* m_realtimeKit;
    std::atomic<PriorityWay> m_lastWay{PriorityWay::Unchanged};
};

}  // namespace tappadoo::realtime
