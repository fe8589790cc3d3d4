// The program's arguments rebuilt as a Windows command line, read by the core's parser: /File and /Interval
// follow the same rules as for the Windows program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/linux/qt/WindowsCommandLine.h"

namespace tappadoo::qt {
namespace {

TEST(WindowsCommandLine, QuotesAndEscapesAsTheWindowsRuntimeReadsThem) {
    const struct {
        const char* name;
        std::vector<std::wstring> arguments;
        std::wstring line;
    } cases[] = {
        {"program only", {L"tappadoo"}, L"tappadoo"},
        {"program path with a blank", {L"/opt/my apps/tappadoo"}, L"\"/opt/my apps/tappadoo\""},
        {"plain arguments", {L"tappadoo", L"/File", L"a.me"}, L"tappadoo /File a.me"},
        {"blank", {L"tappadoo", L"my file.me"}, L"tappadoo \"my file.me\""},
        {"tab", {L"tappadoo", L"a\tb"}, L"tappadoo \"a\tb\""},
        {"empty", {L"tappadoo", L""}, L"tappadoo \"\""},
        {"quote", {L"tappadoo", L"a\"b"}, L"tappadoo a\\\"b"},
        {"backslashes before a quote", {L"tappadoo", L"a\\\\\"b"}, L"tappadoo a\\\\\\\\\\\"b"},
        {"backslashes elsewhere stay", {L"tappadoo", L"a\\b\\"}, L"tappadoo a\\b\\"},
        {"trailing backslash inside quotes", {L"tappadoo", L"a b\\"}, L"tappadoo \"a b\\\\\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowsCommandLine(c.arguments), c.line) << c.name;
    }
}

TEST(WindowsCommandLine, TheCoreReadsTheSameValuesAsFromTheWindowsProgram) {
    const std::wstring long255(255, L'x');
    const std::wstring long256(256, L'x');
    const struct {
        const char* name;
        std::vector<std::wstring> arguments;
        std::wstring file;
        int interval;
    } cases[] = {
        {"no arguments", {L"/usr/bin/tappadoo"}, L"", 0},
        {"program path with a blank and no arguments", {L"/opt/my apps/tappadoo"}, L"", 0},
        {"file and interval", {L"tappadoo", L"/File", L"rec.me", L"/Interval", L"3"}, L"rec.me", 3},
        {"program path with a blank",
         {L"/opt/my apps/tappadoo", L"/File", L"a.me", L"/Interval", L"2"},
         L"a.me",
         2},
        {"interval before file", {L"tappadoo", L"/Interval", L"1", L"/File", L"/tmp/x.me"}, L"/tmp/x.me", 1},
        {"equals sign", {L"tappadoo", L"/Interval=7"}, L"", 7},
        {"separator is the 7", {L"tappadoo", L"/Interval7"}, L"", 0},
        {"negative interval", {L"tappadoo", L"/Interval", L"-2"}, L"", -2},
        {"not a number", {L"tappadoo", L"/Interval", L"abc"}, L"", 0},
        {"key without value", {L"tappadoo", L"/File", L"a.me", L"/Interval"}, L"a.me", 0},
        // A quoted argument keeps its quote in the value and ends at its blank, as on Windows.
        {"file name with a blank", {L"tappadoo", L"/File", L"my rec.me", L"/Interval", L"1"}, L"\"my", 1},
        {"empty value", {L"tappadoo", L"/File", L"", L"/Interval", L"1"}, L"\"\"", 1},
        {"Japanese file name", {L"tappadoo", L"/File", L"記録.me", L"/Interval", L"5"}, L"記録.me", 5},
        {"full-width digits", {L"tappadoo", L"/Interval", L"１２"}, L"", 12},
        {"case matters", {L"tappadoo", L"/file", L"a.me", L"/interval", L"1"}, L"", 0},
        {"first key wins", {L"tappadoo", L"/File", L"a.me", L"/File", L"b.me"}, L"a.me", 0},
        {"255 characters", {L"tappadoo", L"/File", long255}, long255, 0},
        {"256 characters", {L"tappadoo", L"/File", long256}, L"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring line = WindowsCommandLine(c.arguments);
        const CommandLineValues values = ReadCommandLine(line.c_str());
        EXPECT_EQ(values.file, c.file);
        EXPECT_EQ(values.interval, c.interval);
    }
}

}  // namespace
}  // namespace tappadoo::qt
