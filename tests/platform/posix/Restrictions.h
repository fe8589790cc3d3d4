#pragma once
// Ways to make a folder refuse what the tests need refused, each undone when it ends. Each says why when the
// system does not let this process do it (most need root).
#include <filesystem>
#include <optional>
#include <string>

namespace tappadoo::testing {

// Puts this process, once, into a mount namespace of its own whose mounts nobody else sees, so that what a
// test mounts never shows in the system and goes with the process. A reason when it cannot (it needs root,
// and a process of one thread).
std::optional<std::string> EnterPrivateMountNamespace();

// A tmpfs mounted on an empty folder in this process's own mount namespace, unmounted at the end.
class TmpfsMount {
public:
    // `options` as mount(8) takes them, e.g. "size=16k" or "nr_inodes=2".
    TmpfsMount(std::filesystem::path at, const std::string& options);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& WhyNot() const { return m_whyNot; }
    // Makes it read-only; false (with WhyNot) when that fails.
    bool MakeReadOnly();

private:
    std::filesystem::path m_at;
    bool m_mounted = false;
    std::string m_whyNot;
};

// A file bound over another file's name (mount --bind), as containers and sandboxes hand files in; in this
// process's own mount namespace, undone at the end.
class BoundFile {
public:
    BoundFile(const std::filesystem::path& file, std::filesystem::path over);
    ~BoundFile();
    BoundFile(const BoundFile&) = delete;
    BoundFile& operator=(const BoundFile&) = delete;

    bool Bound() const { return m_bound; }
    const std::string& WhyNot() const { return m_whyNot; }

private:
    std::filesystem::path m_over;
    bool m_bound = false;
    std::string m_whyNot;
};

// The immutable flag on a folder (chattr +i): no name in it can be made, removed or changed, while the files
// in it stay writable. Cleared at the end.
class ImmutableFolder {
public:
    explicit ImmutableFolder(std::filesystem::path folder);
    ~ImmutableFolder();
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

    bool Set() const { return m_set; }
    const std::string& WhyNot() const { return m_whyNot; }

private:
    bool SetFlag(bool on);

    std::filesystem::path m_folder;
    bool m_set = false;
    std::string m_whyNot;
};

// Whether permissions stop this process (they do not stop root).
bool PermissionsApply();

}  // namespace tappadoo::testing
