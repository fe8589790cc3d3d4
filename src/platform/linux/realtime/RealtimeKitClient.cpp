#include "platform/linux/realtime/RealtimeKitClient.h"

#include <systemd/sd-bus.h>

#include <memory>
#include <utility>

namespace tappadoo::realtime {
namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kObject = "/org/freedesktop/RealtimeKit1";
constexpr const char* kInterface = "org.freedesktop.RealtimeKit1";

struct BusUnref {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusUnref>;

// Frees what an sd-bus call filled in, however the call went.
struct CallError {
    sd_bus_error error{nullptr, nullptr, 0};  // SD_BUS_ERROR_NULL, which is C only
    ~CallError() { sd_bus_error_free(&error); }
};

Bus Connect(const std::string& address) {
    sd_bus* bus = nullptr;
    if (address.empty()) {
        if (sd_bus_open_system(&bus) < 0) {
            return nullptr;
        }
    } else {
        if (sd_bus_new(&bus) < 0) {
            return nullptr;
        }
        Bus owned(bus);
        if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
            sd_bus_start(bus) < 0) {
            return nullptr;
        }
        bus = owned.release();
    }
    Bus owned(bus);
    if (sd_bus_set_method_call_timeout(bus, RealtimeKitClient::kCallTimeoutMicroseconds) < 0) {
        return nullptr;
    }
    return owned;
}

template <typename T>
bool ReadProperty(sd_bus* bus, const char* name, char type, T* value) {
    CallError error;
    return sd_bus_get_property_trivial(bus, kService, kObject, kInterface, name, &error.error, type, value) >=
           0;
}

}  // namespace

RealtimeKitClient::RealtimeKitClient(std::string busAddress) : m_busAddress(std::move(busAddress)) {}

std::optional<RealtimeKitLimits> RealtimeKitClient::Limits() {
    const Bus bus = Connect(m_busAddress);
    if (!bus) {
        return std::nullopt;
    }
    std::int32_t maxPriority = 0;
    std::int32_t minNice = 0;
    std::int64_t rtTimeMax = 0;
    if (!ReadProperty(bus.get(), "MaxRealtimePriority", 'i', &maxPriority) ||
        !ReadProperty(bus.get(), "MinNiceLevel", 'i', &minNice) ||
        !ReadProperty(bus.get(), "RTTimeUSecMax", 'x', &rtTimeMax)) {
        return std::nullopt;
    }
    return RealtimeKitLimits{maxPriority, minNice, rtTimeMax};
}

bool RealtimeKitClient::MakeThreadRealtime(std::uint64_t threadId, int priority) {
    const Bus bus = Connect(m_busAddress);
    if (!bus || priority < 0) {
        return false;
    }
    CallError error;
    return sd_bus_call_method(bus.get(), kService, kObject, kInterface, "MakeThreadRealtime", &error.error,
                              nullptr, "tu", threadId, static_cast<std::uint32_t>(priority)) >= 0;
}

}  // namespace tappadoo::realtime
