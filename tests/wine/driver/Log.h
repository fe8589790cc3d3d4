#pragma once
// The driver's log: every step it takes and everything it sees, with the time since the log was cleared.
// Kept in memory and written to a file when a test fails.
#include <mutex>
#include <string>

namespace e2e {

class DriverLog {
public:
    static DriverLog& Instance();

    void Clear();
    void Add(const std::string& line);
    void Add(const std::wstring& line);
    std::string Text() const;

private:
    mutable std::mutex m_mutex;  // the click observer logs from its own thread
    std::string m_text;
    double m_startMs = 0;
};

inline void Log(const std::string& line) {
    DriverLog::Instance().Add(line);
}
inline void Log(const std::wstring& line) {
    DriverLog::Instance().Add(line);
}

// UTF-8 for logs and Unix command lines, and back.
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

}  // namespace e2e
