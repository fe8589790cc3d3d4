#pragma once
// Paths reach the core as wide text; the file streams take std::filesystem::path.
#include <filesystem>
#include <optional>
#include <string>

namespace tappadoo {

// The path named by `text` (stored as UTF-8 where paths are bytes), or nothing when the text is not valid
// Unicode, which callers treat like a file that cannot be opened.
std::optional<std::filesystem::path> ToFileSystemPath(const std::wstring& text);

}  // namespace tappadoo
