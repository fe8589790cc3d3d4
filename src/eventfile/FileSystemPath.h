#pragma once
// Paths reach the core as wide text; the file streams take std::filesystem::path.
//
// Where file names are bytes (POSIX), any bytes may name a file, valid UTF-8 or not. Their wide text is the
// same everywhere in the program: valid UTF-8 decoded as usual, and each byte that is not part of valid UTF-8
// as one of the code units U+DC80..U+DCFF (0xDC00 plus the byte), which valid UTF-8 never gives. Such a name
// thus reaches the file system exactly as it came, from the command line or from a file dialog.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tappadoo {

// The wide text of a file name given as bytes.
std::wstring FileNameText(std::string_view bytes);

// The bytes of a file name's wide text; nothing for text no bytes give (a surrogate outside U+DC80..U+DCFF,
// a code point beyond U+10FFFF).
std::optional<std::string> FileNameBytes(const std::wstring& text);

// The path named by `text` (as FileNameBytes where paths are bytes), or nothing when no path has that text,
// which callers treat like a file that cannot be opened.
std::optional<std::filesystem::path> ToFileSystemPath(const std::wstring& text);

}  // namespace tappadoo
