#pragma once
// Where the input path says what went wrong: one line on standard error by default; tests listen instead.
#include <functional>
#include <string>

namespace tappadoo::gnome {

using SayLine = std::function<void(const std::string&)>;

// Writes the line and a newline to standard error.
void SayOnStderr(const std::string& line);

}  // namespace tappadoo::gnome
