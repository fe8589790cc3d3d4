#pragma once
// The load's and the save's file operations on POSIX systems: open(2) with O_NONBLOCK and fstat for reading,
// open(2) with O_EXCL, fchown/fchmod, fsync, rename(2).
#include "platform/FileSystem.h"

namespace tappadoo::posix {

class PosixFileSystem : public IFileSystem {
public:
    ReadableFile OpenForReading(const std::filesystem::path& path) override;
    SaveTarget InspectSaveTarget(const std::filesystem::path& path) override;
    NewFile CreateNewFile(const std::filesystem::path& path, NewFileAccess access) override;
    std::unique_ptr<IWritableFile> OpenTruncated(const std::filesystem::path& path) override;
    ReplaceResult Replace(const std::filesystem::path& replacement,
                          const std::filesystem::path& target) override;
    bool FlushFolder(const std::filesystem::path& folder) override;
    void Remove(const std::filesystem::path& path) override;
};

// What an errno of open(2) with O_CREAT | O_EXCL, and one of rename(2), mean for a save.
NewFileResult NewFileResultOf(int error);
ReplaceResult ReplaceResultOf(int error);

}  // namespace tappadoo::posix
