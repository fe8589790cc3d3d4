#include "platform/linux/kde/outputs/KWinOutputs.h"

#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "platform/linux/kde/fake-input/WaylandRoundtrip.h"
#include "wayland/xdg-output-client-protocol.h"

namespace tappadoo::kde {
namespace {

constexpr std::chrono::milliseconds kAnswerLimit{2000};
// Version 2 adds the output's name; 3 only moves `done` to wl_output, which these events do not need.
constexpr std::uint32_t kXdgOutputVersion = 3;

struct Listing {
    wl_registry* registry = nullptr;
    zxdg_output_manager_v1* manager = nullptr;
    std::vector<wl_output*> outputs;
    // Stable addresses: the xdg_output listeners write into them.
    std::vector<std::unique_ptr<LogicalOutput>> logical;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto* listing = static_cast<Listing*>(data);
    if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && listing->manager == nullptr) {
        listing->manager = static_cast<zxdg_output_manager_v1*>(wl_registry_bind(
            registry, name, &zxdg_output_manager_v1_interface, std::min(version, kXdgOutputVersion)));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        listing->outputs.push_back(
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1)));
    }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    auto* output = static_cast<LogicalOutput*>(data);
    output->rect.x = x;
    output->rect.y = y;
}

void OnSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    auto* output = static_cast<LogicalOutput*>(data);
    output->rect.width = width;
    output->rect.height = height;
}

void OnDone(void*, zxdg_output_v1*) {}

void OnName(void* data, zxdg_output_v1*, const char* name) {
    static_cast<LogicalOutput*>(data)->name = name;
}

void OnDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kOutputListener = {OnPosition, OnSize, OnDone, OnName, OnDescription};

}  // namespace

std::vector<LogicalOutput> QueryLogicalOutputs() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return {};
    }
    Listing listing;
    std::vector<zxdg_output_v1*> xdgOutputs;
    listing.registry = wl_display_get_registry(display);
    std::vector<LogicalOutput> found;
    if (listing.registry != nullptr) {
        wl_registry_add_listener(listing.registry, &kRegistryListener, &listing);
        if (RoundtripWithin(display, kAnswerLimit) == WaitResult::Done && listing.manager != nullptr) {
            // Outputs announced later are of no interest: the listing ends with this function.
            wl_registry_set_user_data(listing.registry, nullptr);
            for (wl_output* output : listing.outputs) {
                listing.logical.push_back(std::make_unique<LogicalOutput>());
                zxdg_output_v1* xdgOutput = zxdg_output_manager_v1_get_xdg_output(listing.manager, output);
                zxdg_output_v1_add_listener(xdgOutput, &kOutputListener, listing.logical.back().get());
                xdgOutputs.push_back(xdgOutput);
            }
            if (RoundtripWithin(display, kAnswerLimit) == WaitResult::Done) {
                for (const auto& output : listing.logical) {
                    if (output->rect.width > 0 && output->rect.height > 0) {
                        found.push_back(*output);
                    }
                }
            }
        }
    }
    for (zxdg_output_v1* xdgOutput : xdgOutputs) {
        zxdg_output_v1_destroy(xdgOutput);
    }
    for (wl_output* output : listing.outputs) {
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(output));
    }
    if (listing.manager != nullptr) {
        zxdg_output_manager_v1_destroy(listing.manager);
    }
    if (listing.registry != nullptr) {
        wl_registry_destroy(listing.registry);
    }
    wl_display_disconnect(display);
    return found;
}

std::optional<MonitorRect> ChoosePrimaryOutput(const std::vector<LogicalOutput>& outputs,
                                               const std::string& primaryName) {
    if (outputs.empty()) {
        return std::nullopt;
    }
    const auto named = std::find_if(outputs.begin(), outputs.end(), [&](const LogicalOutput& output) {
        return !primaryName.empty() && output.name == primaryName;
    });
    if (named != outputs.end()) {
        return named->rect;
    }
    const auto atOrigin = std::find_if(outputs.begin(), outputs.end(), [](const LogicalOutput& output) {
        return output.rect.x == 0 && output.rect.y == 0;
    });
    return atOrigin != outputs.end() ? atOrigin->rect : outputs.front().rect;
}

}  // namespace tappadoo::kde
