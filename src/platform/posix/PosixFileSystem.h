#pragma once
// The save's file operations on POSIX systems: open(2) with O_EXCL, fchown/fchmod, fsync, rename(2).
#include "platform/FileSystem.h"

namespace tappadoo::posix {

class PosixFileSystem : public IFileSystem {
public:
    SaveTarget InspectSaveTarget(const std::filesystem::path& path) override;
    NewFile CreateNewFile(const std::filesystem::path& path) override;
    std::unique_ptr<IWritableFile> OpenTruncated(const std::filesystem::path& path) override;
    bool Replace(const std::filesystem::path& replacement, const std::filesystem::path& target) override;
    bool FlushFolder(const std::filesystem::path& folder) override;
    void Remove(const std::filesystem::path& path) override;
};

}  // namespace tappadoo::posix
