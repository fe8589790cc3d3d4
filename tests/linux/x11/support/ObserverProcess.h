#pragma once
// The independent observer (x11_observer) run as a child process: what the X server saw, as the observer
// printed it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"

namespace tappadoo::x11::testing {

struct ObservedEvent {
    enum class Kind { Press, Release, Motion };
    Kind kind = Kind::Press;
    int button = 0;  // 0 for motion
    int x = 0;       // root-window pixels
    int y = 0;
    std::uint32_t serverMs = 0;  // the X server's time of the event
    double monotonicMs = 0;      // the observer's CLOCK_MONOTONIC when it received the event
};

// One observer line ("press button=1 x=.. y=.. server_ms=.. monotonic_ms=.."); nullopt for any other line.
std::optional<ObservedEvent> ParseObserverLine(const std::string& line);

void PrintTo(const ObservedEvent& event, std::ostream* os);

class ObserverProcess {
public:
    // Starts the observer (its path as built) and waits until it records. Null with `error` set when it did
    // not come up within a few seconds.
    static std::unique_ptr<ObserverProcess> Start(const std::string& program, bool motion,
                                                  std::string* error);
    ~ObserverProcess();
    ObserverProcess(const ObserverProcess&) = delete;
    ObserverProcess& operator=(const ObserverProcess&) = delete;

    // Waits until at least `count` events of `kind` have arrived or `timeout` has passed; returns all events
    // of that kind so far.
    std::vector<ObservedEvent> WaitFor(ObservedEvent::Kind kind, std::size_t count,
                                       std::chrono::milliseconds timeout);
    pid_t pid() const { return m_child.pid(); }
    // Every event so far, in order.
    std::vector<ObservedEvent> Events();
    // Stops the observer and waits for its last lines; every event it received is in Events() afterwards. Its
    // exit status, or -1.
    int Stop();

private:
    explicit ObserverProcess(const std::vector<std::string>& argv);
    void ReadLines();

    ChildWithPipes m_child;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ObservedEvent> m_events;
    bool m_ready = false;
    bool m_ended = false;
    std::thread m_reader;
};

}  // namespace tappadoo::x11::testing
