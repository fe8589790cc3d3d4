#include "support/ObserverProcess.h"

#include <unistd.h>

#include <cstdio>

namespace tappadoo::x11::testing {

std::optional<ObservedEvent> ParseObserverLine(const std::string& line) {
    char kind[16] = {};
    ObservedEvent event;
    unsigned long serverMs = 0;
    if (std::sscanf(line.c_str(), "%15s button=%d x=%d y=%d server_ms=%lu monotonic_ms=%lf", kind,
                    &event.button, &event.x, &event.y, &serverMs, &event.monotonicMs) != 6) {
        return std::nullopt;
    }
    const std::string k = kind;
    if (k == "press") {
        event.kind = ObservedEvent::Kind::Press;
    } else if (k == "release") {
        event.kind = ObservedEvent::Kind::Release;
    } else if (k == "motion") {
        event.kind = ObservedEvent::Kind::Motion;
    } else {
        return std::nullopt;
    }
    event.serverMs = static_cast<std::uint32_t>(serverMs);
    return event;
}

void PrintTo(const ObservedEvent& event, std::ostream* os) {
    static const char* const kKinds[] = {"press", "release", "motion"};
    *os << kKinds[static_cast<int>(event.kind)] << " button " << event.button << " at " << event.x << ","
        << event.y;
}

std::unique_ptr<ObserverProcess> ObserverProcess::Start(const std::string& program, bool motion,
                                                        std::string* error) {
    std::vector<std::string> argv{program};
    if (motion) {
        argv.push_back("--motion");
    }
    std::unique_ptr<ObserverProcess> observer(new ObserverProcess(argv));
    if (observer->m_child.pid() == 0) {
        *error = "cannot start " + program;
        return nullptr;
    }
    std::unique_lock lock(observer->m_mutex);
    observer->m_changed.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return observer->m_ready || observer->m_ended; });
    if (!observer->m_ready) {
        *error = program + " did not report ready (no display, or no RECORD?)";
        lock.unlock();
        return nullptr;
    }
    return observer;
}

ObserverProcess::ObserverProcess(const std::vector<std::string>& argv) : m_child(argv) {
    if (m_child.pid() != 0) {
        m_reader = std::thread([this] { ReadLines(); });
    }
}

ObserverProcess::~ObserverProcess() {
    Stop();
}

void ObserverProcess::ReadLines() {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(m_child.stdoutFd(), buffer, sizeof(buffer));
        if (n <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            std::lock_guard lock(m_mutex);
            if (line == "ready") {
                m_ready = true;
            } else if (const std::optional<ObservedEvent> event = ParseObserverLine(line)) {
                m_events.push_back(*event);
            }
            m_changed.notify_all();
        }
    }
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

std::vector<ObservedEvent> ObserverProcess::WaitFor(ObservedEvent::Kind kind, std::size_t count,
                                                    std::chrono::milliseconds timeout) {
    auto ofKind = [&] {
        std::vector<ObservedEvent> found;
        for (const ObservedEvent& event : m_events) {
            if (event.kind == kind) {
                found.push_back(event);
            }
        }
        return found;
    };
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return m_ended || ofKind().size() >= count; });
    return ofKind();
}

std::vector<ObservedEvent> ObserverProcess::Events() {
    std::lock_guard lock(m_mutex);
    return m_events;
}

int ObserverProcess::Stop() {
    const int status = m_child.End(5000);
    if (m_reader.joinable()) {
        m_reader.join();
    }
    return status;
}

}  // namespace tappadoo::x11::testing
