#pragma once
// Finding KWin's fake-input global on a fresh connection, for the connection and for the start-up probe.
#include <cstdint>
#include <string>

struct wl_display;
struct wl_registry;

namespace tappadoo::kde {

// Absolute moves came with version 3.
inline constexpr std::uint32_t kFakeInputVersion = 3;

struct FakeInputGlobal {
    wl_display* display = nullptr;  // owned by the caller once set
    wl_registry* registry = nullptr;
    std::uint32_t name = 0;  // 0: not offered
    std::uint32_t version = 0;
    std::string reason;  // why the protocol cannot be used; empty when it can
};

// Connects to $WAYLAND_DISPLAY and lists its globals. On a reason, display and registry may still be set.
FakeInputGlobal FindFakeInputGlobal();

// Destroys the registry and disconnects.
void Disconnect(FakeInputGlobal& global);

}  // namespace tappadoo::kde
