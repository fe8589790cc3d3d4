#include "app/DecimalNumber.h"

#include <array>
#include <cstdint>
#include <limits>

namespace tappadoo {

namespace {

// The zero of every block of ten decimal digits that is taken, besides ASCII. All lie in the Basic
// Multilingual Plane, so they are single characters also where wchar_t holds UTF-16.
constexpr std::array<std::uint32_t, 17> kDigitZeros = {
    0x0660,  // Arabic-Indic
    0x06F0,  // Extended Arabic-Indic
    0x0966,  // Devanagari
    0x09E6,  // Bengali
    0x0A66,  // Gurmukhi
    0x0AE6,  // Gujarati
    0x0B66,  // Oriya
    0x0C66,  // Telugu
    0x0CE6,  // Kannada
    0x0D66,  // Malayalam
    0x0E50,  // Thai
    0x0ED0,  // Lao
    0x0F20,  // Tibetan
    0x1040,  // Myanmar
    0x17E0,  // Khmer
    0x1810,  // Mongolian
    0xFF10,  // Full-width
};

bool IsSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r' || c == 0x3000;
}

}  // namespace

int DecimalDigitValue(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    if (code >= L'0' && code <= L'9') {
        return static_cast<int>(code - L'0');
    }
    for (const std::uint32_t zero : kDigitZeros) {
        if (code >= zero && code <= zero + 9) {
            return static_cast<int>(code - zero);
        }
    }
    return -1;
}

int ParseDecimalInt(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // The magnitude is held capped just past the range, so it never overflows.
    constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DecimalDigitValue(text[i]);
        if (digit < 0) {
            break;
        }
        magnitude = magnitude * 10 + digit;
        if (magnitude > kCap) {
            magnitude = kCap;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);  // -kCap is exactly the smallest int
}

}  // namespace tappadoo
