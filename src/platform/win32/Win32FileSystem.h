#pragma once
// The load's and the save's file operations on Windows: CreateFileW with GetFileType for reading, CreateFileW
// with CREATE_NEW, FlushFileBuffers and ReplaceFileW, which keeps the replaced file's attributes and
// security.
#include "platform/FileSystem.h"

namespace tappadoo::win32 {

class Win32FileSystem : public IFileSystem {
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

// Whether the last name of the path is one Windows keeps for a device in every folder (CON, NUL, COM1, ...).
bool IsDeviceName(const std::filesystem::path& path);

// What an error of CreateFileW with CREATE_NEW means for a save (a DWORD).
NewFileResult NewFileResultOf(unsigned long error);

}  // namespace tappadoo::win32
