#pragma once
// Files in memory for the save's decisions: every call is logged with its path, and any step can be made to
// fail.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace tappadoo::fakes {

struct FakeFile {
    std::string content = {};
    bool writable = true;  // opens for writing
    bool readable = true;  // opens for reading
    bool regular = true;   // false: a folder, a device, a pipe
    std::uint64_t hardLinks = 1;
    std::filesystem::path linkTo = {};  // not empty: a symbolic link to this path
    // Stands for permissions, owner and the like: a new file gets "new" (or "owner only" when so created),
    // TakeAttributesOf copies the model's.
    std::string attributes = "own";
};

struct FakeCall {
    std::string step;  // "open for reading", "read", "inspect", "create", "attributes", "write", "flush",
                       // "close", "open truncated", "replace", "flush folder", "remove"
    std::filesystem::path path;
};

class FakeFileSystem : public IFileSystem {
public:
    // Opens every file there is that is readable, also one that is not regular, as a file system may when
    // the file changes after a look; the caller must refuse it.
    ReadableFile OpenForReading(const std::filesystem::path& path) override;
    SaveTarget InspectSaveTarget(const std::filesystem::path& path) override;
    NewFile CreateNewFile(const std::filesystem::path& path, NewFileAccess access) override;
    std::unique_ptr<IWritableFile> OpenTruncated(const std::filesystem::path& path) override;
    ReplaceResult Replace(const std::filesystem::path& replacement,
                          const std::filesystem::path& target) override;
    bool FlushFolder(const std::filesystem::path& folder) override;
    void Remove(const std::filesystem::path& path) override;

    // The steps called so far, in order.
    std::vector<std::string> Steps() const;
    // The paths of the calls of one step, in order.
    std::vector<std::filesystem::path> PathsOf(const std::string& step) const;
    void Log(const std::string& step, const std::filesystem::path& path) { calls.push_back({step, path}); }
    bool Fails(const std::string& step) const { return failing.count(step) != 0; }

    std::map<std::filesystem::path, FakeFile> files;
    std::vector<FakeCall> calls;
    std::vector<NewFileAccess> accesses;  // of every CreateNewFile, in order

    // Steps that fail: "read" (after the bytes of readBudget), "write", "flush", "close", "attributes",
    // "replace", "flush folder", "open truncated", "replace halfway", which loses the old file as it fails,
    // and "replace refused", which leaves both.
    std::set<std::string> failing;
    std::size_t readBudget = 0;   // bytes a failing read still gives before it fails
    std::size_t writeBudget = 0;  // bytes a failing write still puts into the file
    bool folderTakesNewFiles = true;
    bool diskFull = false;  // CreateNewFile fails for want of room (after the names taken)
    int namesTaken = 0;     // CreateNewFile answers NameTaken so many times before it creates
};

}  // namespace tappadoo::fakes
