#pragma once
// Paths reach the core as wide text; the file streams take std::filesystem::path, which converts it.
#include <filesystem>
#include <optional>
#include <string>

namespace tappadoo {

// The path named by `text`, or nothing when the text cannot be converted (for example a lone surrogate on a
// system whose paths are bytes), which callers treat like a file that cannot be opened.
std::optional<std::filesystem::path> ToFileSystemPath(const std::wstring& text);

}  // namespace tappadoo
