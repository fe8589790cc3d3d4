#include "platform/linux/realtime/RealtimeThreadScope.h"

#include "platform/linux/realtime/RealtimeKitClient.h"

namespace tappadoo::realtime {

RealtimeThreadScope::RealtimeThreadScope() {
    RealtimeKitClient systemBus;
    m_raised = RaisePlaybackThread(m_controls, &systemBus);
}

RealtimeThreadScope::~RealtimeThreadScope() {
    RestorePlaybackThread(m_controls, m_raised);
}

}  // namespace tappadoo::realtime
