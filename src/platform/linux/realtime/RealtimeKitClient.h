#pragma once
// RealtimeKit (org.freedesktop.RealtimeKit1) on the system bus, through sd-bus: the way desktop programs get
// a real-time thread without privileges of their own.
#include <string>

#include "platform/linux/realtime/PlaybackThreadPriority.h"

namespace tappadoo::realtime {

class RealtimeKitClient final : public IRealtimeKit {
public:
    // `busAddress` empty: the system bus ($DBUS_SYSTEM_BUS_ADDRESS or its usual socket).
    explicit RealtimeKitClient(std::string busAddress = {});

    // Each call opens a connection of its own and closes it: they are made once per playback, from the
    // worker, and a connection kept would be one more thing to share between threads. An absent bus or
    // service fails at once; a service that does not answer, after kCallTimeoutMicroseconds.
    std::optional<RealtimeKitLimits> Limits() override;
    bool MakeThreadRealtime(std::uint64_t threadId, int priority) override;

    // The worker waits for the answer before its first click, and closing the program waits for the worker.
    static constexpr std::uint64_t kCallTimeoutMicroseconds = 1'000'000;

private:
    std::string m_busAddress;
};

}  // namespace tappadoo::realtime
