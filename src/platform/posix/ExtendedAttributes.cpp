#include "platform/posix/ExtendedAttributes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#if defined(__linux__)
#include <sys/types.h>
#include <sys/xattr.h>
#endif

namespace tappadoo::posix {

#if defined(__linux__)

namespace {

// Reads a list or a value whose size is asked first, asking again if it grew in between.
template <typename Read>
bool ReadSized(std::string& out, Read read) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) {
            return false;
        }
        out.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = read(out.data(), out.size());
        if (got >= 0) {
            out.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    return false;
}

std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find('\0', start), list.size());
        names.emplace_back(list, start, end - start);
        start = end + 1;
    }
    return names;
}

bool Unsupported(int error) {
    return error == ENOTSUP;
}

}  // namespace

bool CopyExtendedAttributes(const std::filesystem::path& model, int to) {
    const char* from = model.c_str();
    std::string modelList;
    if (!ReadSized(modelList, [&](char* data, std::size_t size) { return ::listxattr(from, data, size); })) {
        return Unsupported(errno);
    }
    std::string ownList;
    if (!ReadSized(ownList, [&](char* data, std::size_t size) { return ::flistxattr(to, data, size); })) {
        return Unsupported(errno) && modelList.empty();
    }
    const std::vector<std::string> wanted = SplitNames(modelList);
    for (const std::string& name : SplitNames(ownList)) {
        const bool kept = std::find(wanted.begin(), wanted.end(), name) != wanted.end();
        if (!kept && ::fremovexattr(to, name.c_str()) != 0) {
            return false;
        }
    }
    for (const std::string& name : wanted) {
        std::string value;
        if (!ReadSized(value, [&](char* data, std::size_t size) {
                return ::getxattr(from, name.c_str(), data, size);
            })) {
            return false;
        }
        // Labels handed down by the folder usually match already, and setting them may need rights we lack.
        std::string own;
        if (ReadSized(own, [&](char* data,
                               std::size_t size) { return ::fgetxattr(to, name.c_str(), data, size); }) &&
            own == value) {
            continue;
        }
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

#else

bool CopyExtendedAttributes(const std::filesystem::path&, int) {
    return true;  // only Linux' interface is used so far
}

#endif

}  // namespace tappadoo::posix
