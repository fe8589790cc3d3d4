#pragma once
// Saves the bytes of a file so that the file stays what it was to its user: through a symbolic link its
// target is saved, its permissions, owner and hard links stay, and a failure leaves the old content whole
// wherever the file system allows it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/FileSystem.h"

namespace tappadoo {

enum class SaveStatus {
    Ok,
    OpenFailed,   // the file could not be opened or created
    WriteFailed,  // the bytes could not be written
    CloseFailed,  // flushing to the disk, the close, or putting the new file in place failed
};

// Writes `content` to a new file beside the file `path` leads to and puts it in that file's place once it is
// complete and on the disk; on any failure there the old file is left as it was, also when the disk has no
// room for the new file. A file with more than one name, one that is no plain file, or one whose folder takes
// no new file, puts no other file in its place, or whose owner cannot be kept is written in place instead, as
// it always was: emptied, then written in one go.
SaveStatus SaveFileContent(IFileSystem& files, const std::filesystem::path& path, std::string_view content);

// The fixed-length name of a new file beside `file`, from a random number.
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& file, std::uint32_t random);
inline constexpr std::size_t kTemporaryNameLength = 22;

}  // namespace tappadoo
