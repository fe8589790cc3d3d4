#include "platform/linux/realtime/RealtimePlaybackInput.h"

namespace tappadoo::realtime {
namespace {

// Begin and End run on the same worker thread; a new worker may begin while the last one ends.
thread_local RaisedThread t_raised;

}  // namespace

RealtimePlaybackInput::RealtimePlaybackInput(IMouseInput& input)
    : m_input(input), m_controls(m_systemControls), m_realtimeKit(&m_systemRealtimeKit) {}

RealtimePlaybackInput::RealtimePlaybackInput(IMouseInput& input, IThreadControls& controls,
                                             IRealtimeKit* realtimeKit)
    : m_input(input), m_controls(controls), m_realtimeKit(realtimeKit) {}

void RealtimePlaybackInput::Send(std::uint32_t flags, int x, int y) {
    m_input.Send(flags, x, y);
}

void RealtimePlaybackInput::BeginPlayback() {
    t_raised = RaisePlaybackThread(m_controls, m_realtimeKit);
    m_lastWay = t_raised.way;
    m_input.BeginPlayback();
}

void RealtimePlaybackInput::EndPlayback() {
    m_input.EndPlayback();
    RestorePlaybackThread(m_controls, t_raised);
}

}  // namespace tappadoo::realtime
