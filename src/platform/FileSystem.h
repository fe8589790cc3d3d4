#pragma once
// The file operations a load and a save need beyond what the standard library offers: opening a file for
// reading without waiting on a pipe or a device, following symbolic links, counting hard links, creating a
// file only if the name is free, keeping a file's permissions and owner, flushing to the disk, and replacing
// one file by another in one step. The choices between them are the core's.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace tappadoo {

enum class SaveTargetState {
    Missing,     // no file there yet (also a symbolic link to a file that does not exist)
    Unopenable,  // there, but it cannot be opened for writing: read-only, a folder, held by another program
    Writable,    // a file that opens for writing
};

struct SaveTarget {
    SaveTargetState state = SaveTargetState::Missing;
    // Where the bytes of a save through the path end up: the path with symbolic links followed.
    std::filesystem::path file;
    bool regularFile = false;     // Writable only: not a device, a pipe or the like
    std::uint64_t hardLinks = 0;  // Writable only: the names the file has
};

// A file open for reading; closed when destroyed.
class IReadableFile {
public:
    virtual ~IReadableFile() = default;
    // Reads up to `size` bytes into `buffer`: how many it read, 0 at the end of the file, -1 when reading
    // failed.
    virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;
};

struct ReadableFile {
    // A plain file: not a folder, a device, a pipe, a socket or a name the system keeps for a device. Nothing
    // else is fit to be read (reading a pipe can block until a program writes to it, a device may never end).
    bool regularFile = false;
    // Open for reading, or null: it could not be opened, or it is no plain file and was left unopened.
    std::unique_ptr<IReadableFile> file;
};

// A file open for writing; closed, ignoring errors, when destroyed while still open.
class IWritableFile {
public:
    virtual ~IWritableFile() = default;
    // Writes every byte, or returns false.
    virtual bool Write(std::string_view bytes) = 0;
    // Returns once the bytes written so far are on the disk itself (fsync, FlushFileBuffers).
    virtual bool FlushToDisk() = 0;
    // Gives this file what the file `model` has beyond its bytes, as far as Replace does not carry it over
    // itself: permissions, owner, attributes. False when any of it could not be kept.
    virtual bool TakeAttributesOf(const std::filesystem::path& model) = 0;
    virtual bool Close() = 0;
};

enum class NewFileResult {
    Created,
    NameTaken,
    // The folder takes no new file from this user (no permission, read-only, immutable), while the file in
    // it may still be writable.
    Refused,
    // Anything else: no free space or inodes, a quota, an I/O error. Writing the file in place would fail
    // the same way after emptying it.
    Failed,
};

// Who may open a new file before it gets what its model has.
enum class NewFileAccess {
    OwnerOnly,     // only this user: it will take the permissions of the file it replaces
    AsAnyNewFile,  // as any new file in its folder is created: it stays as it is
};

enum class ReplaceResult {
    Replaced,
    // This file system puts no file in the place of this one (a file mounted over its name, a file system
    // without renaming over a file); both files are as they were.
    Refused,
    // Anything else; the old file may be gone when the platform's replacement failed halfway.
    Failed,
};

struct NewFile {
    NewFileResult result = NewFileResult::Refused;
    std::unique_ptr<IWritableFile> file;  // Created only
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // Opens what the path leads to for reading only (shared with other programs, as a read-only file may be),
    // never waiting for a pipe or a device, and says whether it is a plain file.
    virtual ReadableFile OpenForReading(const std::filesystem::path& path) = 0;
    virtual SaveTarget InspectSaveTarget(const std::filesystem::path& path) = 0;
    // Creates a file under a name nothing has yet, in its folder, open to whom `access` says.
    virtual NewFile CreateNewFile(const std::filesystem::path& path, NewFileAccess access) = 0;
    // Opens the file for writing with no other program sharing it, emptied, or creates it: the way the
    // program always wrote its files. Null when it cannot.
    virtual std::unique_ptr<IWritableFile> OpenTruncated(const std::filesystem::path& path) = 0;
    // Puts `replacement` in the place of `target` in one step (an existing target is replaced, keeping what
    // the platform's replacement keeps of it), so that the name always leads to a complete file.
    virtual ReplaceResult Replace(const std::filesystem::path& replacement,
                                  const std::filesystem::path& target) = 0;
    // Makes the folder's names, such as a replacement just made in it, last on the disk. True where the file
    // system has no such step.
    virtual bool FlushFolder(const std::filesystem::path& folder) = 0;
    virtual void Remove(const std::filesystem::path& path) = 0;
};

}  // namespace tappadoo
