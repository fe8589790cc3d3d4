#include "platform/linux/kde/fake-input/FakeInputGlobal.h"

#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/linux/kde/fake-input/WaylandRoundtrip.h"
#include "wayland/fake-input-client-protocol.h"

namespace tappadoo::kde {
namespace {

constexpr std::chrono::milliseconds kAnswerLimit{2000};

void OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto* global = static_cast<FakeInputGlobal*>(data);
    if (global != nullptr && std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
        global->name == 0) {
        global->name = name;
        global->version = version;
    }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

std::string OwnExecutable() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string("this program");
}

std::string DisplayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && *name != '\0' ? name : "wayland-0";
}

}  // namespace

FakeInputGlobal FindFakeInputGlobal() {
    FakeInputGlobal global;
    global.display = wl_display_connect(nullptr);
    if (global.display == nullptr) {
        global.reason = "cannot connect to the Wayland display " + DisplayName();
        return global;
    }
    global.registry = wl_display_get_registry(global.display);
    if (global.registry == nullptr) {
        global.reason = "the Wayland connection broke";
        return global;
    }
    wl_registry_add_listener(global.registry, &kRegistryListener, &global);
    const WaitResult listed = RoundtripWithin(global.display, kAnswerLimit);
    // Globals announced later (an output plugged in during a playback) are of no interest, and `global` is
    // returned by value: the listener must not write to this frame afterwards.
    wl_registry_set_user_data(global.registry, nullptr);
    switch (listed) {
        case WaitResult::Done:
            break;
        case WaitResult::Broken:
            global.reason = "the Wayland connection broke";
            return global;
        case WaitResult::TimedOut:
            global.reason = "the Wayland compositor did not answer";
            return global;
    }
    if (global.name == 0) {
        global.reason =
            "the compositor does not offer org_kde_kwin_fake_input to this program (KWin offers it "
            "only to a program whose desktop entry names its path, " +
            OwnExecutable() + ", in Exec with X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input)";
    } else if (global.version < kFakeInputVersion) {
        global.reason = "the compositor offers org_kde_kwin_fake_input version " +
                        std::to_string(global.version) + ", which has no absolute pointer moves";
    }
    return global;
}

void Disconnect(FakeInputGlobal& global) {
    if (global.registry != nullptr) {
        wl_registry_destroy(global.registry);
        global.registry = nullptr;
    }
    if (global.display != nullptr) {
        wl_display_disconnect(global.display);
        global.display = nullptr;
    }
}

}  // namespace tappadoo::kde
