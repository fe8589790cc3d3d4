#pragma once
// The driver's log: every step it takes and everything it sees, with the time since the log was cleared.
// Kept in memory and written next to the screenshot when a test fails. Each driver brings its own Clock.h:
// the clock its program's times are compared with.
#include <mutex>
#include <string>

namespace e2e {

class DriverLog {
public:
    static DriverLog& Instance();

    void Clear();
    void Add(const std::string& line);
    std::string Text() const;

private:
    mutable std::mutex m_mutex;  // the click observer logs from its own thread
    std::string m_text;
    double m_startMs = 0;
};

inline void Log(const std::string& line) {
    DriverLog::Instance().Add(line);
}

}  // namespace e2e
