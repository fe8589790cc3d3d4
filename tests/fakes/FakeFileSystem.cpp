#include "fakes/FakeFileSystem.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

namespace tappadoo::fakes {

namespace {

namespace fs = std::filesystem;

class FakeWritableFile : public IWritableFile {
public:
    FakeWritableFile(FakeFileSystem& files, fs::path path) : m_files(files), m_path(std::move(path)) {}

    bool Write(std::string_view bytes) override {
        m_files.Log("write", m_path);
        std::string& content = m_files.files[m_path].content;
        if (m_files.Fails("write")) {
            content.append(bytes.substr(0, std::min(bytes.size(), m_files.writeBudget)));
            return false;
        }
        content.append(bytes);
        return true;
    }
    bool FlushToDisk() override { return Step("flush"); }
    bool TakeAttributesOf(const fs::path& model) override {
        if (!Step("attributes")) {
            return false;
        }
        m_files.files[m_path].attributes = m_files.files.at(model).attributes;
        return true;
    }
    bool Close() override { return Step("close"); }

private:
    bool Step(const std::string& step) {
        m_files.Log(step, m_path);
        return !m_files.Fails(step);
    }

    FakeFileSystem& m_files;
    fs::path m_path;
};

// Reads the file's content as it was when opened, a few bytes at a time, so that a reader's buffering is
// exercised.
class FakeReadableFile : public IReadableFile {
public:
    FakeReadableFile(FakeFileSystem& files, fs::path path, std::string content)
        : m_files(files), m_path(std::move(path)), m_content(std::move(content)) {}

    std::ptrdiff_t Read(char* buffer, std::size_t size) override {
        m_files.Log("read", m_path);
        std::size_t left = m_content.size() - m_offset;
        if (m_files.Fails("read")) {
            if (m_offset >= m_files.readBudget) {
                return -1;
            }
            left = std::min(left, m_files.readBudget - m_offset);
        }
        const std::size_t got = std::min({size, left, std::size_t{7}});
        m_content.copy(buffer, got, m_offset);
        m_offset += got;
        return static_cast<std::ptrdiff_t>(got);
    }

private:
    FakeFileSystem& m_files;
    fs::path m_path;
    std::string m_content;
    std::size_t m_offset = 0;
};

}  // namespace

ReadableFile FakeFileSystem::OpenForReading(const fs::path& path) {
    Log("open for reading", path);
    fs::path target = path;
    for (auto entry = files.find(target); entry != files.end(); entry = files.find(target)) {
        const FakeFile& file = entry->second;
        if (!file.linkTo.empty()) {
            target = file.linkTo;
            continue;
        }
        ReadableFile opened;
        opened.regularFile = file.regular;
        if (file.readable) {
            opened.file = std::make_unique<FakeReadableFile>(*this, path, file.content);
        }
        return opened;
    }
    return {};
}

SaveTarget FakeFileSystem::InspectSaveTarget(const fs::path& path) {
    Log("inspect", path);
    SaveTarget target;
    target.file = path;
    for (auto entry = files.find(path); entry != files.end(); entry = files.find(target.file)) {
        if (entry->second.linkTo.empty()) {
            const FakeFile& file = entry->second;
            target.state = file.writable ? SaveTargetState::Writable : SaveTargetState::Unopenable;
            target.regularFile = file.regular;
            target.hardLinks = file.hardLinks;
            return target;
        }
        target.file = entry->second.linkTo;
    }
    target.state = SaveTargetState::Missing;
    return target;
}

NewFile FakeFileSystem::CreateNewFile(const fs::path& path, NewFileAccess access) {
    Log("create", path);
    accesses.push_back(access);
    if (namesTaken > 0 || files.count(path) != 0) {
        namesTaken = std::max(0, namesTaken - 1);
        return {NewFileResult::NameTaken, nullptr};
    }
    if (diskFull) {
        return {NewFileResult::Failed, nullptr};
    }
    if (!folderTakesNewFiles) {
        return {NewFileResult::Refused, nullptr};
    }
    files[path].attributes = access == NewFileAccess::OwnerOnly ? "owner only" : "new";
    return {NewFileResult::Created, std::make_unique<FakeWritableFile>(*this, path)};
}

std::unique_ptr<IWritableFile> FakeFileSystem::OpenTruncated(const fs::path& path) {
    Log("open truncated", path);
    const auto entry = files.find(path);
    const bool refused = entry == files.end() ? !folderTakesNewFiles : !entry->second.writable;
    if (refused || Fails("open truncated")) {
        return nullptr;
    }
    if (entry == files.end()) {
        files[path].attributes = "new";
    }
    files[path].content.clear();
    return std::make_unique<FakeWritableFile>(*this, path);
}

ReplaceResult FakeFileSystem::Replace(const fs::path& replacement, const fs::path& target) {
    Log("replace", replacement);
    if (Fails("replace halfway")) {
        files.erase(target);
        return ReplaceResult::Failed;
    }
    if (Fails("replace refused")) {
        return ReplaceResult::Refused;
    }
    if (Fails("replace") || files.count(replacement) == 0) {
        return ReplaceResult::Failed;
    }
    files[target] = files[replacement];
    files.erase(replacement);
    return ReplaceResult::Replaced;
}

bool FakeFileSystem::FlushFolder(const fs::path& folder) {
    Log("flush folder", folder);
    return !Fails("flush folder");
}

void FakeFileSystem::Remove(const fs::path& path) {
    Log("remove", path);
    files.erase(path);
}

std::vector<std::string> FakeFileSystem::Steps() const {
    std::vector<std::string> steps;
    for (const FakeCall& call : calls) {
        steps.push_back(call.step);
    }
    return steps;
}

std::vector<fs::path> FakeFileSystem::PathsOf(const std::string& step) const {
    std::vector<fs::path> paths;
    for (const FakeCall& call : calls) {
        if (call.step == step) {
            paths.push_back(call.path);
        }
    }
    return paths;
}

}  // namespace tappadoo::fakes
