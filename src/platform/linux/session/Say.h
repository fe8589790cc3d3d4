#pragma once
// Where an input path says what went wrong or what is missing: one line on standard error by default; tests
// listen instead.
#include <functional>
#include <string>

namespace tappadoo::session {

using SayLine = std::function<void(const std::string&)>;

// Writes the line and a newline to standard error.
void SayOnStderr(const std::string& line);

}  // namespace tappadoo::session
