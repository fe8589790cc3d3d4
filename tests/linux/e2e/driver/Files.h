#pragma once
// Files of the tests: event files written and read as exact bytes, and a private folder per test program.
#include <optional>
#include <string>

namespace e2e {

std::optional<std::string> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// A fresh name in the temporary folder (nothing is created).
std::string TemporaryFileName(const std::string& stem);

// A private folder in the temporary folder, deleted with everything in it at the end.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace e2e
