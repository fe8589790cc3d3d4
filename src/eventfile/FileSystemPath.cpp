#include "eventfile/FileSystemPath.h"

#include <cstdint>
#include <exception>
#include <type_traits>

namespace tappadoo {

namespace {

constexpr std::uint32_t kEscapeBase = 0xDC00;  // plus a byte that is not part of valid UTF-8

bool IsSurrogate(std::uint32_t code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

// One code point as wide text: UTF-16 where wchar_t has 16 bits, UTF-32 elsewhere.
void AppendCodePoint(std::wstring& text, std::uint32_t code) {
    if (sizeof(wchar_t) == 2 && code >= 0x10000) {
        code -= 0x10000;
        text += static_cast<wchar_t>(0xD800 + (code >> 10));
        text += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    } else {
        text += static_cast<wchar_t>(code);
    }
}

// The length of the valid UTF-8 sequence at the start of `bytes` and its code point; 0 when there is none
// (a stray or missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t DecodeOne(std::string_view bytes, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    // The lead byte's length, the least code point of that length (less is an overlong form), its bits.
    const struct {
        unsigned char first;
        unsigned char last;
        std::size_t length;
        std::uint32_t least;
        std::uint32_t bits;
    } kLeads[] = {{0xC2, 0xDF, 2, 0x80, 0x1F}, {0xE0, 0xEF, 3, 0x800, 0x0F}, {0xF0, 0xF4, 4, 0x10000, 0x07}};
    std::size_t length = 0;
    std::uint32_t least = 0;
    for (const auto& kind : kLeads) {
        if (lead >= kind.first && lead <= kind.last) {
            length = kind.length;
            least = kind.least;
            code = lead & kind.bits;
        }
    }
    if (length == 0) {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    return code >= least && code <= 0x10FFFF && !IsSurrogate(code) ? length : 0;
}

void AppendUtf8(std::string& bytes, std::uint32_t code) {
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::wstring FileNameText(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto lead = static_cast<unsigned char>(bytes[0]);
        std::uint32_t code = lead;
        std::size_t length = lead < 0x80 ? 1 : DecodeOne(bytes, code);
        if (length == 0) {
            // Only this byte: the next one may start a valid sequence.
            code = kEscapeBase + lead;
            length = 1;
        }
        AppendCodePoint(text, code);
        bytes.remove_prefix(length);
    }
    return text;
}

std::optional<std::string> FileNameBytes(const std::wstring& text) {
    std::string bytes;
    bytes.reserve(text.size());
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
        if (code >= kEscapeBase + 0x80 && code <= kEscapeBase + 0xFF) {
            bytes += static_cast<char>(code - kEscapeBase);
        } else if (IsSurrogate(code) || code > 0x10FFFF) {
            return std::nullopt;
        } else {
            AppendUtf8(bytes, code);
        }
    }
    return bytes;
}

std::optional<std::filesystem::path> ToFileSystemPath(const std::wstring& text) {
    try {
        if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
            return std::filesystem::path(text);  // wide paths are the system's own
        } else {
            // Byte paths: the wide conversion of the standard library follows the "C" locale and refuses
            // anything beyond ASCII, and knows nothing of names that are not UTF-8.
            const std::optional<std::string> bytes = FileNameBytes(text);
            if (!bytes) {
                return std::nullopt;
            }
            return std::filesystem::path(*bytes);
        }
    } catch (const std::exception&) {
        return std::nullopt;  // conversion errors are thrown; for us they mean "no such file"
    }
}

}  // namespace tappadoo
