#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/DecimalNumber.h"

namespace tappadoo {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(ParseDecimalInt, ReadsLikeWcstolInBaseTen) {
    const struct {
        std::wstring text;
        int value;
    } cases[] = {
        {L"", 0},
        {L"0", 0},
        {L"42", 42},
        {L"-2", -2},
        {L"+7", 7},
        {L"12abc", 12},
        {L"abc", 0},
        {L"--2", 0},
        {L"- 2", 0},
        {L"+", 0},
        {L"1 2", 1},
        {L" \t\n\v\f\r42", 42},
        {L"\x3000 \x3000-5", -5},  // ideographic spaces
        {L"\xA0"
         L"5",
         0},                    // a no-break space is not white space here
        {L"\xFF12\xFF15", 25},  // full-width digits
        {L"-\xFF11\xFF12", -12},
        {L"1\xFF12"
         L"3",
         123},
        {L"\xFF19\xFF1A"
         L"1",
         9},                    // a full-width colon ends the number
        {L"\x0661\x0662", 12},  // Arabic-Indic
        {L"\x06F4\x06F2", 42},  // Extended Arabic-Indic
        {L"\x0969", 3},         // Devanagari
        {L"\x09EF", 9},         // Bengali
        {L"\x0E55\x0E50", 50},  // Thai
        {L"\x1819", 9},         // Mongolian
        {L"\x066A", 0},         // just past the Arabic-Indic digits: a percent sign
        {L"2147483647", kIntMax},
        {L"2147483648", kIntMax},
        {L"99999999999999999999999", kIntMax},
        {L"-2147483648", kIntMin},
        {L"-2147483649", kIntMin},
        {L"-99999999999999999999999", kIntMin},
        {L"0000000000000000000000000000042", 42},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDecimalInt(c.text), c.value) << "text of " << c.text.size() << " characters";
    }
}

TEST(DecimalDigitValue, KnowsTheEndsOfEachDigitBlock) {
    EXPECT_EQ(DecimalDigitValue(L'0'), 0);
    EXPECT_EQ(DecimalDigitValue(L'9'), 9);
    EXPECT_EQ(DecimalDigitValue(L'/'), -1);
    EXPECT_EQ(DecimalDigitValue(L':'), -1);
    EXPECT_EQ(DecimalDigitValue(L'\xFF10'), 0);
    EXPECT_EQ(DecimalDigitValue(L'\xFF0F'), -1);
    EXPECT_EQ(DecimalDigitValue(L'\x0E59'), 9);
    EXPECT_EQ(DecimalDigitValue(L'\x0E5A'), -1);
    EXPECT_EQ(DecimalDigitValue(L'a'), -1);
}

}  // namespace
}  // namespace tappadoo
