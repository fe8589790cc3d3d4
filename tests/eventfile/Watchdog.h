#pragma once
// Ends the test program with a message when the step it guards has not returned long after it should have:
// a step that hangs (a read that blocks, a loop that never ends) fails the run instead of holding it up until
// CTest's time-out, and says which step it was. The limit is far beyond any normal run; it measures nothing.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace tappadoo {

class Watchdog {
public:
    explicit Watchdog(std::string step, std::chrono::seconds limit = std::chrono::seconds(30))
        : m_step(std::move(step)), m_thread([this, limit] { Watch(limit); }) {}
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_returned = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void Watch(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, limit, [this] { return m_returned; })) {
            std::fprintf(stderr, "watchdog: %s has not returned after %lld s; ending the tests\n",
                         m_step.c_str(), static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(3);
        }
    }

    std::string m_step;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_returned = false;
    std::thread m_thread;  // last: it starts once the members it uses exist
};

}  // namespace tappadoo
