#pragma once
// The driver's log (shared with the Linux program's end-to-end driver), with wide texts written as UTF-8.
#include <string>

#include "DriverLog.h"

namespace e2e {

// UTF-8 for logs and Unix command lines, and back.
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

inline void Log(const std::wstring& line) {
    Log(Utf8(line));
}

}  // namespace e2e
