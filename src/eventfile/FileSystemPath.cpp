#include "eventfile/FileSystemPath.h"

#include <exception>
#include <type_traits>

namespace tappadoo {

namespace {

// UTF-8 of wide text (UTF-16 where wchar_t has 16 bits, UTF-32 elsewhere); nothing for text that is not
// valid Unicode, such as a lone surrogate.
std::optional<std::u8string> ToUtf8(const std::wstring& text) {
    std::u8string utf8;
    utf8.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto code = static_cast<std::uint32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            code &= 0xFFFF;  // wchar_t may be signed
            if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) {
                const auto low = static_cast<std::uint32_t>(text[i + 1]) & 0xFFFF;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return std::nullopt;
        }
        if (code < 0x80) {
            utf8 += static_cast<char8_t>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char8_t>(0xC0 | (code >> 6));
            utf8 += static_cast<char8_t>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char8_t>(0xE0 | (code >> 12));
            utf8 += static_cast<char8_t>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char8_t>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char8_t>(0xF0 | (code >> 18));
            utf8 += static_cast<char8_t>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char8_t>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char8_t>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

}  // namespace

std::optional<std::filesystem::path> ToFileSystemPath(const std::wstring& text) {
    try {
        if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
            return std::filesystem::path(text);  // wide paths are the system's own
        } else {
            // Byte paths: the wide conversion of the standard library follows the "C" locale and refuses
            // anything beyond ASCII, so the text goes in as UTF-8, the encoding of file names here.
            const auto utf8 = ToUtf8(text);
            if (!utf8) {
                return std::nullopt;
            }
            return std::filesystem::path(*utf8);
        }
    } catch (const std::exception&) {
        return std::nullopt;  // conversion errors are thrown; for us they mean "no such file"
    }
}

}  // namespace tappadoo
