#include <gtest/gtest.h>

#include <string>

#include "app/CommandLine.h"

namespace tappadoo {
namespace {

TEST(GetCommandLineValue, TakesTheTextAfterTheKeyAndOneSeparator) {
    const std::wstring value255(255, L'a');
    const std::wstring value256(256, L'a');
    const struct {
        const wchar_t* name;
        std::wstring text;
        const wchar_t* key;
        std::wstring value;
    } cases[] = {
        {L"space", L" /File C:\\rec.me /Interval 3", L"/File", L"C:\\rec.me"},
        {L"second key", L" /File C:\\rec.me /Interval 3", L"/Interval", L"3"},
        {L"equals sign", L" /Interval=7", L"/Interval", L"7"},
        {L"colon", L" /Interval:7 /File x", L"/Interval", L"7"},
        {L"the 7 is the separator", L" /Interval7 ", L"/Interval", L""},
        {L"the 7 is the separator, then a value", L" /Interval7 5", L"/Interval", L""},
        {L"key at the end", L" /Interval", L"/Interval", L""},
        {L"only the separator after the key", L" /Interval ", L"/Interval", L""},
        {L"case matters", L" /interval 3", L"/Interval", L""},
        {L"missing key", L" /File a.me", L"/Interval", L""},
        {L"first occurrence wins", L" /File a.me /File b.me", L"/File", L"a.me"},
        {L"a space ends the path", L" /File C:\\My Files\\a.me", L"/File", L"C:\\My"},
        {L"quotes are kept", L" /File \"C:\\a.me\"", L"/File", L"\"C:\\a.me\""},
        {L"a plain substring", L" /Files x.me", L"/File", L""},
        {L"inside another word", L" x/Filey.me", L"/File", L".me"},
        {L"255 characters", L" /File " + value255 + L" /Interval 1", L"/File", value255},
        {L"256 characters", L" /File " + value256 + L" /Interval 1", L"/File", L""},
        {L"256 characters at the end", L" /File " + value256, L"/File", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetCommandLineValue(c.text.c_str(), c.key), c.value) << c.name;
    }
}

TEST(GetCommandLineValue, AbsentArgumentsGiveEmptyText) {
    EXPECT_EQ(GetCommandLineValue(nullptr, L"/File"), L"");
    EXPECT_EQ(GetCommandLineValue(L" /File a.me", nullptr), L"");
    EXPECT_EQ(GetCommandLineValue(nullptr, nullptr), L"");
}

TEST(ReadCommandLine, ReadsBothKeysFromTheTailAfterTheFirstSpace) {
    const struct {
        const wchar_t* commandLine;
        const wchar_t* file;
        int interval;
    } cases[] = {
        {L"\"C:\\Tappadoo.exe\" /File C:\\rec.me /Interval 3", L"C:\\rec.me", 3},
        {L"Tappadoo.exe /Interval 0 /File a.me", L"a.me", 0},
        {L"Tappadoo.exe /Interval -2", L"", -2},
        {L"Tappadoo.exe /Interval abc /File a.me", L"a.me", 0},
        {L"Tappadoo.exe /Interval \xFF13", L"", 3},  // full-width 3
        {L"Tappadoo.exe /Interval 99999999999", L"", 2147483647},
        {L"Tappadoo.exe /Interval=5", L"", 5},
        {L"Tappadoo.exe /Interval", L"", 0},
        {L"Tappadoo.exe /File C:\\My Files\\a.me /Interval 1", L"C:\\My", 1},
        {L"Tappadoo.exe", L"", 0},                     // no space: nothing is searched
        {L"Tappadoo.exe/File=a.me", L"", 0},           // keys without a space before them count neither
        {L"C:\\Program Files\\Tappadoo.exe", L"", 0},  // a space, but no key
        {L"prog/File=a.me /Interval=2", L"", 2},       // the part before the first space is never searched
        {L"", L"", 0},
    };
    for (const auto& c : cases) {
        const CommandLineValues values = ReadCommandLine(c.commandLine);
        EXPECT_EQ(values.file, c.file) << c.commandLine;
        EXPECT_EQ(values.interval, c.interval) << c.commandLine;
    }
}

TEST(ReadCommandLine, NoCommandLineGivesNoValues) {
    const CommandLineValues values = ReadCommandLine(nullptr);
    EXPECT_EQ(values.file, L"");
    EXPECT_EQ(values.interval, 0);
}

}  // namespace
}  // namespace tappadoo
