#include "app/CommandLine.h"

#include <string_view>

#include "app/DecimalNumber.h"

namespace tappadoo {

std::wstring GetCommandLineValue(const wchar_t* text, const wchar_t* key) {
    if (text == nullptr || key == nullptr) {
        return L"";
    }
    const std::wstring_view line(text);
    const std::wstring_view name(key);
    const std::size_t found = line.find(name);
    if (found == std::wstring_view::npos) {
        return L"";
    }
    // One separator character (a space, '=' or ':' in practice) lies between the key and its value.
    const std::size_t start = found + name.size() + 1;
    if (start >= line.size()) {
        return L"";
    }
    const std::wstring_view value = line.substr(start, line.find(L' ', start) - start);
    if (value.size() > kCommandLineValueLimit) {
        return L"";
    }
    return std::wstring(value);
}

CommandLineValues ReadCommandLine(const wchar_t* commandLine) {
    if (commandLine == nullptr) {
        return {};
    }
    const std::wstring_view line(commandLine);
    const std::size_t space = line.find(L' ');
    if (space == std::wstring_view::npos) {
        return {};
    }
    const std::wstring tail(line.substr(space));
    CommandLineValues values;
    values.file = GetCommandLineValue(tail.c_str(), L"/File");
    values.interval = ParseDecimalInt(GetCommandLineValue(tail.c_str(), L"/Interval"));
    return values;
}

}  // namespace tappadoo
