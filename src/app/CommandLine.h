#pragma once
// The two keys of the command line: "/File <path>" and "/Interval <seconds>".
#include <string>

namespace tappadoo {

// Values longer than this are discarded.
inline constexpr std::size_t kCommandLineValueLimit = 255;

// The value after the first occurrence of `key` in `text` (case-sensitive, a plain substring): the one
// character after the key is skipped unread, the value runs to the next space or the end. Empty when the key
// is missing, either argument is null, or the value is longer than kCommandLineValueLimit characters.
std::wstring GetCommandLineValue(const wchar_t* text, const wchar_t* key);

struct CommandLineValues {
    std::wstring file;  // the "/File" value, empty when absent
    int interval = 0;   // the "/Interval" value as a number, 0 when absent or not a number
};

// Reads both keys from the tail of the full command line: the text from its first space on, so that the
// program path itself is never searched. A command line without a space (or none) gives empty values.
CommandLineValues ReadCommandLine(const wchar_t* commandLine);

}  // namespace tappadoo
