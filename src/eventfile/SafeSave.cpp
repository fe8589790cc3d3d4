#include "eventfile/SafeSave.h"

#include <array>
#include <charconv>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace tappadoo {

namespace {

namespace fs = std::filesystem;

// Names are drawn at random so that two saves, in this or another program, never wait for each other; after
// this many taken names something other than chance is at work.
constexpr int kNameAttempts = 100;

// Writes, flushes to the disk and closes; the first step that fails decides the result. The file is closed
// in every case.
SaveStatus WriteFlushClose(IWritableFile& file, std::string_view content) {
    if (!file.Write(content)) {
        file.Close();
        return SaveStatus::WriteFailed;
    }
    if (!file.FlushToDisk()) {
        file.Close();
        return SaveStatus::CloseFailed;
    }
    return file.Close() ? SaveStatus::Ok : SaveStatus::CloseFailed;
}

// The way the program always saved: the file itself is emptied and written. The content is complete before
// the file is touched, so only a failing write can leave it short.
SaveStatus WriteInPlace(IFileSystem& files, const fs::path& file, std::string_view content) {
    const std::unique_ptr<IWritableFile> open = files.OpenTruncated(file);
    if (!open) {
        return SaveStatus::OpenFailed;
    }
    return WriteFlushClose(*open, content);
}

std::uint32_t RandomNumber() {
    thread_local std::mt19937 random(
        std::random_device{}() ^
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return static_cast<std::uint32_t>(random());
}

struct Temporary {
    NewFileResult result = NewFileResult::Refused;
    fs::path path;
    std::unique_ptr<IWritableFile> file;  // Created only
};

// A new file beside `file`, or why there is none.
Temporary CreateTemporaryBeside(IFileSystem& files, const fs::path& file, NewFileAccess access) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path path = TemporaryPathBeside(file, RandomNumber());
        NewFile created = files.CreateNewFile(path, access);
        if (created.result != NewFileResult::NameTaken) {
            return {created.result, std::move(path), std::move(created.file)};
        }
    }
    // Something keeps every name: a folder we cannot use, as one that refuses new files.
    return {};
}

fs::path FolderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

fs::path TemporaryPathBeside(const fs::path& file, std::uint32_t random) {
    // Short and of one length whatever the file's name, so that any name the system takes can be saved.
    std::array<char, 8> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), random, 16).ptr;
    std::string name = ".tappadoo-";
    name.append(static_cast<std::size_t>(digits.data() + digits.size() - end), '0');
    name.append(digits.data(), end);
    name += ".tmp";
    return file.parent_path() / name;
}

SaveStatus SaveFileContent(IFileSystem& files, const fs::path& path, std::string_view content) {
    const SaveTarget target = files.InspectSaveTarget(path);
    if (target.state == SaveTargetState::Unopenable) {
        return SaveStatus::OpenFailed;
    }
    const bool exists = target.state == SaveTargetState::Writable;
    // A new file would cut a hard link from its partners; a device or pipe is no file to replace.
    if (exists && (!target.regularFile || target.hardLinks > 1)) {
        return WriteInPlace(files, target.file, content);
    }
    // A new file that will replace another is opened to its owner alone until it has the old file's
    // permissions; a file new to its name is made as any other new file there.
    Temporary temporary = CreateTemporaryBeside(
        files, target.file, exists ? NewFileAccess::OwnerOnly : NewFileAccess::AsAnyNewFile);
    switch (temporary.result) {
        case NewFileResult::Created:
            break;
        case NewFileResult::Refused:
            return WriteInPlace(files, target.file, content);
        case NewFileResult::NameTaken:
        case NewFileResult::Failed:
            // No room for the new bytes (a full disk, no inodes): emptying the old file would lose it. What
            // the program said when its file could not be written, or not be created.
            return exists ? SaveStatus::WriteFailed : SaveStatus::OpenFailed;
    }
    // Before a byte is written: the new content is never readable by more people than the old.
    if (exists && !temporary.file->TakeAttributesOf(target.file)) {
        temporary.file->Close();
        files.Remove(temporary.path);
        return WriteInPlace(files, target.file, content);
    }
    const SaveStatus written = WriteFlushClose(*temporary.file, content);
    if (written != SaveStatus::Ok) {
        files.Remove(temporary.path);
        return written;
    }
    switch (files.Replace(temporary.path, target.file)) {
        case ReplaceResult::Replaced:
            break;
        case ReplaceResult::Refused:
            // The old file is untouched and its folder took the new bytes: they fit in place too.
            files.Remove(temporary.path);
            return WriteInPlace(files, target.file, content);
        case ReplaceResult::Failed:
            // A replacement that failed halfway may have taken the old file away: then the new one, under its
            // own name, is all the user has.
            if (!exists || files.InspectSaveTarget(target.file).state != SaveTargetState::Missing) {
                files.Remove(temporary.path);
            }
            return SaveStatus::CloseFailed;
    }
    // The file is saved under its name. A folder flush that fails leaves only unknown whether the new name
    // outlasts a crash; saving again would not make it known, so the save stands.
    static_cast<void>(files.FlushFolder(FolderOf(target.file)));
    return SaveStatus::Ok;
}

}  // namespace tappadoo
