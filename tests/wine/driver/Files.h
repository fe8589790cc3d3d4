#pragma once
// Paths and files as the driver needs them: its own folder, Unix names for the Unix tools it runs, and a
// private folder for the event files of a run.
#include <optional>
#include <string>

namespace e2e {

// This program's folder, with a trailing backslash (Tappadoo.exe and Hookmate.dll are built beside it).
std::wstring ProgramFolder();

// Wine's mapping between Windows and Unix file names (empty when there is none).
std::string UnixPathOf(const std::wstring& windowsPath);
std::wstring WindowsPathOf(const std::string& unixPath);

bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::optional<std::string> ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
// Deletes a folder with everything in it; `folder` ends with a backslash.
void DeleteFolder(const std::wstring& folder);

// A fresh folder in the temporary folder, deleted with everything in it at the end.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // The full path of a file in the folder.
    std::wstring File(const std::wstring& name) const { return m_path + name; }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;  // with a trailing backslash
};

}  // namespace e2e
