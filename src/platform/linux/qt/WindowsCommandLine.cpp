#include "platform/linux/qt/WindowsCommandLine.h"

namespace tappadoo::qt {

namespace {

bool NeedsQuotes(const std::wstring& argument) {
    return argument.empty() || argument.find_first_of(L" \t") != std::wstring::npos;
}

void AppendArgument(std::wstring& line, const std::wstring& argument) {
    const bool quoted = NeedsQuotes(argument);
    if (quoted) {
        line += L'"';
    }
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            // Backslashes before a quote are doubled, and the quote itself gets one.
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        backslashes = 0;
        line += c;
    }
    // Before the closing quote, trailing backslashes are doubled so that they stay backslashes.
    line.append(quoted ? backslashes * 2 : backslashes, L'\\');
    if (quoted) {
        line += L'"';
    }
}

}  // namespace

std::wstring WindowsCommandLine(const std::vector<std::wstring>& arguments) {
    std::wstring line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i == 0) {
            // The program path is read up to its closing quote, without escapes.
            line += NeedsQuotes(arguments[0]) ? L'"' + arguments[0] + L'"' : arguments[0];
            continue;
        }
        line += L' ';
        AppendArgument(line, arguments[i]);
    }
    return line;
}

}  // namespace tappadoo::qt
