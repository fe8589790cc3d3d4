#include "Restrictions.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tappadoo::testing {

namespace {

std::string Reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error) + (error == EPERM ? " (it needs root)" : "");
}

}  // namespace

std::optional<std::string> EnterPrivateMountNamespace() {
    static const std::optional<std::string> whyNot = []() -> std::optional<std::string> {
        if (::unshare(CLONE_NEWNS) != 0) {
            return Reason("entering a mount namespace of its own", errno);
        }
        // Mounts made here must not travel back to the system's namespace through shared mounts.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return Reason("making the mounts private", errno);
        }
        return std::nullopt;
    }();
    return whyNot;
}

TmpfsMount::TmpfsMount(std::filesystem::path at, const std::string& options) : m_at(std::move(at)) {
    if (const std::optional<std::string> whyNot = EnterPrivateMountNamespace()) {
        m_whyNot = *whyNot;
        return;
    }
    if (::mount("tmpfs", m_at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        m_whyNot = Reason("mounting a tmpfs (" + options + ")", errno);
        return;
    }
    m_mounted = true;
}

TmpfsMount::~TmpfsMount() {
    if (m_mounted) {
        ::umount2(m_at.c_str(), MNT_DETACH);
    }
}

bool TmpfsMount::MakeReadOnly() {
    if (::mount(nullptr, m_at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) !=
        0) {
        m_whyNot = Reason("making a tmpfs read-only", errno);
        return false;
    }
    return true;
}

BoundFile::BoundFile(const std::filesystem::path& file, std::filesystem::path over)
    : m_over(std::move(over)) {
    if (const std::optional<std::string> whyNot = EnterPrivateMountNamespace()) {
        m_whyNot = *whyNot;
        return;
    }
    if (::mount(file.c_str(), m_over.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        m_whyNot = Reason("binding a file over another", errno);
        return;
    }
    m_bound = true;
}

BoundFile::~BoundFile() {
    if (m_bound) {
        ::umount2(m_over.c_str(), MNT_DETACH);
    }
}

ImmutableFolder::ImmutableFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {
    m_set = SetFlag(true);
}

ImmutableFolder::~ImmutableFolder() {
    if (m_set) {
        SetFlag(false);
    }
}

bool ImmutableFolder::SetFlag(bool on) {
    const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        m_whyNot = Reason("opening the folder", errno);
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!done) {
        m_whyNot = Reason("setting the immutable flag", errno);
    }
    ::close(fd);
    return done;
}

bool PermissionsApply() {
    return ::geteuid() != 0;
}

}  // namespace tappadoo::testing
