#include "eventfile/FileSystemPath.h"

#include <exception>

namespace tappadoo {

std::optional<std::filesystem::path> ToFileSystemPath(const std::wstring& text) {
    try {
        return std::filesystem::path(text);
    } catch (const std::exception&) {
        return std::nullopt;  // conversion errors are thrown; for us they mean "no such file"
    }
}

}  // namespace tappadoo
