#include "DriverLog.h"

#include <cstdio>

#include "Clock.h"

namespace e2e {

DriverLog& DriverLog::Instance() {
    static DriverLog log;
    return log;
}

void DriverLog::Clear() {
    std::lock_guard lock(m_mutex);
    m_text.clear();
    m_startMs = NowMs();
}

void DriverLog::Add(const std::string& line) {
    std::lock_guard lock(m_mutex);
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%9.1f ms  ", NowMs() - m_startMs);
    m_text += stamp + line + "\n";
}

std::string DriverLog::Text() const {
    std::lock_guard lock(m_mutex);
    return m_text;
}

}  // namespace e2e
