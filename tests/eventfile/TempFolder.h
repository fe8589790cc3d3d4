#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in it afterwards.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

namespace tappadoo {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_root = std::filesystem::temp_directory_path() /
                 ("tappadoo-test-" + std::to_string(stamp) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(m_root);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path Path(const std::filesystem::path& name) const { return m_root / name; }
    // The path of `name` in the folder as the program's own code takes it. Built as text, since the standard
    // library converts only ASCII paths to wide text where paths are bytes.
    std::wstring WidePath(const std::wstring& name) const {
        return m_root.wstring() + static_cast<wchar_t>(std::filesystem::path::preferred_separator) + name;
    }

    void Write(const std::filesystem::path& name, const std::string& bytes) const {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Read(const std::filesystem::path& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The names of everything directly in the folder.
    std::set<std::filesystem::path> Names() const {
        std::set<std::filesystem::path> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_root)) {
            names.insert(entry.path().filename());
        }
        return names;
    }

private:
    std::filesystem::path m_root;
};

}  // namespace tappadoo
