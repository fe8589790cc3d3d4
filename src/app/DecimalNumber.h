#pragma once
// Integers typed by people, read the way the Windows C library's wcstol reads base 10.
#include <string_view>

namespace tappadoo {

// Leading white space (ASCII and the ideographic space U+3000) is skipped, then an optional '+' or '-', then
// decimal digits up to the first other character. Digits are ASCII, full-width (U+FF10..U+FF19) and those of
// the common Unicode digit blocks (Arabic-Indic, Devanagari, Thai and others). No digits reads as 0; values
// beyond the 32-bit range saturate at its bounds.
int ParseDecimalInt(std::wstring_view text);

// The value 0..9 of a decimal digit character, or -1 for any other character.
int DecimalDigitValue(wchar_t c);

}  // namespace tappadoo
