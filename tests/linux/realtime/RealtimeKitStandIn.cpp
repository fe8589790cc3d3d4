// A stand-in for RealtimeKit on a private bus, for the tests: the same name, object, properties and
// MakeThreadRealtime call, with the checks the real service makes before it grants anything (the caller's
// thread, its RLIMIT_RTTIME, the priority), and then SCHED_RR on that thread as the real service does.
// Prints "ready" once it owns its name, then one line per request; ends when its stdin closes.
// Usage: realtimekit_stand_in --address ADDRESS [--refuse] [--max-priority N] [--rttime-max MICROSECONDS]
#include <poll.h>
#include <sched.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

struct Config {
    std::string address;
    bool refuse = false;
    std::int32_t maxPriority = 20;
    std::int32_t minNice = -15;
    std::int64_t rtTimeMax = 200'000;
};

// The process's RLIMIT_RTTIME as /proc shows it: false when unlimited or unreadable.
bool RealtimeCpuLimit(pid_t pid, unsigned long long* soft, unsigned long long* hard) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line)) {
        if (line.rfind("Max realtime timeout", 0) == 0) {
            return std::sscanf(line.c_str() + 20, "%llu %llu", soft, hard) == 2;
        }
    }
    return false;
}

int Refuse(sd_bus_error* error, const char* reason) {
    std::printf("refused: %s\n", reason);
    std::fflush(stdout);
    return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, reason);
}

int MakeThreadRealtime(sd_bus_message* message, void* userdata, sd_bus_error* error) {
    const Config& config = *static_cast<const Config*>(userdata);
    std::uint64_t thread = 0;
    std::uint32_t priority = 0;
    int r = sd_bus_message_read(message, "tu", &thread, &priority);
    if (r < 0) {
        return r;
    }
    sd_bus_creds* creds = nullptr;
    pid_t pid = 0;
    r = sd_bus_query_sender_creds(message, SD_BUS_CREDS_PID, &creds);
    if (r >= 0) {
        r = sd_bus_creds_get_pid(creds, &pid);
        sd_bus_creds_unref(creds);
    }
    if (r < 0) {
        return Refuse(error, "no caller process");
    }
    std::printf("request pid=%d thread=%" PRIu64 " priority=%u\n", static_cast<int>(pid), thread, priority);
    if (config.refuse) {
        return Refuse(error, "not permitted");
    }
    if (access(("/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread)).c_str(), F_OK) != 0) {
        return Refuse(error, "not a thread of the caller");
    }
    unsigned long long soft = 0;
    unsigned long long hard = 0;
    if (!RealtimeCpuLimit(pid, &soft, &hard) || soft > static_cast<unsigned long long>(config.rtTimeMax) ||
        hard > static_cast<unsigned long long>(config.rtTimeMax)) {
        return Refuse(error, "RLIMIT_RTTIME not set low enough");
    }
    if (priority < 1 || priority > static_cast<std::uint32_t>(config.maxPriority)) {
        return Refuse(error, "priority out of range");
    }
    sched_param param{};
    param.sched_priority = static_cast<int>(priority);
    if (sched_setscheduler(static_cast<pid_t>(thread), SCHED_RR | SCHED_RESET_ON_FORK, &param) != 0) {
        return Refuse(error, std::strerror(errno));
    }
    std::printf("granted\n");
    std::fflush(stdout);
    return sd_bus_reply_method_return(message, "");
}

int MaxPriority(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                sd_bus_error*) {
    return sd_bus_message_append(reply, "i", static_cast<const Config*>(userdata)->maxPriority);
}

int MinNice(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
            sd_bus_error*) {
    return sd_bus_message_append(reply, "i", static_cast<const Config*>(userdata)->minNice);
}

int RtTimeMax(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
              sd_bus_error*) {
    return sd_bus_message_append(reply, "x", static_cast<const Config*>(userdata)->rtTimeMax);
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MaxRealtimePriority", "i", MaxPriority, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("MinNiceLevel", "i", MinNice, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("RTTimeUSecMax", "x", RtTimeMax, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("MakeThreadRealtime", "tu", "", MakeThreadRealtime, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

int Fail(const char* what, int r) {
    std::fprintf(stderr, "realtimekit_stand_in: %s: %s\n", what, std::strerror(-r));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Config config;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--refuse") {
            config.refuse = true;
        } else if (i + 1 < argc && arg == "--address") {
            config.address = argv[++i];
        } else if (i + 1 < argc && arg == "--max-priority") {
            config.maxPriority = std::atoi(argv[++i]);
        } else if (i + 1 < argc && arg == "--rttime-max") {
            config.rtTimeMax = std::atoll(argv[++i]);
        } else {
            std::fprintf(stderr, "realtimekit_stand_in: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    sd_bus* bus = nullptr;
    int r = sd_bus_new(&bus);
    if (r >= 0) {
        r = sd_bus_set_address(bus, config.address.c_str());
    }
    if (r >= 0) {
        r = sd_bus_set_bus_client(bus, 1);
    }
    if (r >= 0) {
        r = sd_bus_start(bus);
    }
    if (r < 0) {
        return Fail("cannot connect", r);
    }
    r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/RealtimeKit1",
                                 "org.freedesktop.RealtimeKit1", kVtable, &config);
    if (r < 0) {
        return Fail("cannot add the object", r);
    }
    r = sd_bus_request_name(bus, "org.freedesktop.RealtimeKit1", 0);
    if (r < 0) {
        return Fail("cannot own the name", r);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        do {
            r = sd_bus_process(bus, nullptr);
        } while (r > 0);
        if (r < 0) {
            return Fail("bus", r);
        }
        pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0},
                         {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            return 1;
        }
        char byte = 0;
        if ((fds[1].revents & (POLLIN | POLLHUP)) != 0 && read(STDIN_FILENO, &byte, 1) <= 0) {
            break;
        }
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
