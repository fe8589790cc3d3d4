#include "platform/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/posix/ExtendedAttributes.h"
#include "platform/posix/UniqueFd.h"

namespace tappadoo::posix {

namespace {

namespace fs = std::filesystem;

// The kernel gives up after as many links in one path.
constexpr int kMaxLinkHops = 40;

// fsync on a pipe or a device has nothing to write out.
bool NothingToFlush(int error) {
    return error == EINVAL || error == ENOTSUP;
}

class PosixWritableFile : public IWritableFile {
public:
    explicit PosixWritableFile(UniqueFd fd) : m_fd(std::move(fd)) {}

    bool Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t written = ::write(m_fd.Get(), bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    bool FlushToDisk() override {
        while (::fsync(m_fd.Get()) != 0) {
            if (errno != EINTR) {
                return NothingToFlush(errno);
            }
        }
        return true;
    }

    bool TakeAttributesOf(const fs::path& model) override {
        struct stat wanted {};
        struct stat own {};
        if (::stat(model.c_str(), &wanted) != 0 || ::fstat(m_fd.Get(), &own) != 0) {
            return false;
        }
        // The owner first: a change of owner clears the set-user-ID and set-group-ID bits the mode brings
        // back.
        if ((own.st_uid != wanted.st_uid || own.st_gid != wanted.st_gid) &&
            ::fchown(m_fd.Get(), wanted.st_uid, wanted.st_gid) != 0) {
            return false;
        }
        // Access control lists live in extended attributes; the mode then sets their mask as the model has
        // it.
        if (!CopyExtendedAttributes(model, m_fd.Get())) {
            return false;
        }
        return ::fchmod(m_fd.Get(), wanted.st_mode & 07777) == 0;
    }

    bool Close() override {
        if (!m_fd) {
            return false;
        }
        // Linux releases the descriptor also when close is interrupted; trying again could close another
        // file.
        return ::close(m_fd.Release()) == 0 || errno == EINTR;
    }

private:
    UniqueFd m_fd;
};

std::unique_ptr<IWritableFile> Writable(UniqueFd fd) {
    return std::make_unique<PosixWritableFile>(std::move(fd));
}

class PosixReadableFile : public IReadableFile {
public:
    explicit PosixReadableFile(UniqueFd fd) : m_fd(std::move(fd)) {}

    std::ptrdiff_t Read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(m_fd.Get(), buffer, size);
            if (got >= 0 || errno != EINTR) {
                return got;
            }
        }
    }

private:
    UniqueFd m_fd;
};

}  // namespace

NewFileResult NewFileResultOf(int error) {
    switch (error) {
        case EEXIST:
            return NewFileResult::NameTaken;
        // The folder is closed to this user, the file in it may still be open: EACCES for its permissions,
        // EPERM for an immutable folder or a sealed one, EROFS for a read-only mount.
        case EACCES:
        case EPERM:
        case EROFS:
            return NewFileResult::Refused;
        default:
            return NewFileResult::Failed;
    }
}

ReplaceResult ReplaceResultOf(int error) {
    switch (error) {
        // rename(2) leaves both names alone with these: EBUSY where the file is a mount point (a file bound
        // over its name), and where a file system will not rename over a file (FUSE mounts such as sshfs
        // without its rename extension, gvfs, rclone): EPERM, ENOSYS, EOPNOTSUPP, EXDEV.
        case EBUSY:
        case EPERM:
        case ENOSYS:
        case EOPNOTSUPP:
        case EXDEV:
            return ReplaceResult::Refused;
        default:
            return ReplaceResult::Failed;
    }
}

ReadableFile PosixFileSystem::OpenForReading(const fs::path& path) {
    // A device is not opened at all: opening one can rewind a tape or hang up a modem. What the name leads to
    // can change between the look and the open, so the open does not wait (on a pipe without a writer) and
    // the file that was opened is looked at again. O_NONBLOCK changes nothing for reading a plain file.
    ReadableFile opened;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return opened;
    }
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd || ::fstat(fd.Get(), &status) != 0) {
        return opened;
    }
    opened.regularFile = S_ISREG(status.st_mode);
    opened.file = std::make_unique<PosixReadableFile>(std::move(fd));
    return opened;
}

SaveTarget PosixFileSystem::InspectSaveTarget(const fs::path& path) {
    SaveTarget target;
    target.file = path;
    // Only the last name matters: the folders on the way are the same for the new file and the old.
    for (int hop = 0;; ++hop) {
        struct stat status {};
        if (::lstat(target.file.c_str(), &status) != 0) {
            target.state = errno == ENOENT ? SaveTargetState::Missing : SaveTargetState::Unopenable;
            return target;
        }
        if (!S_ISLNK(status.st_mode)) {
            break;
        }
        std::error_code ec;
        const fs::path link = fs::read_symlink(target.file, ec);
        if (ec || hop == kMaxLinkHops) {
            target.state = SaveTargetState::Unopenable;
            return target;
        }
        target.file = link.is_absolute() ? link : target.file.parent_path() / link;
    }
    // Opened as a write in place would open it, without emptying it: a pipe without a reader must not block.
    const UniqueFd fd(::open(target.file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!fd) {
        target.state = errno == ENOENT ? SaveTargetState::Missing : SaveTargetState::Unopenable;
        return target;
    }
    if (::fstat(fd.Get(), &status) != 0) {
        target.state = SaveTargetState::Unopenable;
        return target;
    }
    target.state = SaveTargetState::Writable;
    target.regularFile = S_ISREG(status.st_mode);
    target.hardLinks = status.st_nlink;
    return target;
}

NewFile PosixFileSystem::CreateNewFile(const fs::path& path, NewFileAccess access) {
    // A replacement is private until it takes its model's mode: other users must not read it in between.
    const mode_t mode = access == NewFileAccess::OwnerOnly ? 0600 : 0666;
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
    if (!fd) {
        return {NewFileResultOf(errno), nullptr};
    }
    return {NewFileResult::Created, Writable(std::move(fd))};
}

std::unique_ptr<IWritableFile> PosixFileSystem::OpenTruncated(const fs::path& path) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666));
    return fd ? Writable(std::move(fd)) : nullptr;
}

ReplaceResult PosixFileSystem::Replace(const fs::path& replacement, const fs::path& target) {
    if (::rename(replacement.c_str(), target.c_str()) == 0) {
        return ReplaceResult::Replaced;
    }
    return ReplaceResultOf(errno);
}

bool PosixFileSystem::FlushFolder(const fs::path& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) {
        return true;  // a folder we may write in but not read cannot be flushed by us
    }
    while (::fsync(fd.Get()) != 0) {
        if (errno != EINTR) {
            return NothingToFlush(errno);
        }
    }
    return true;
}

void PosixFileSystem::Remove(const fs::path& path) {
    ::unlink(path.c_str());
}

}  // namespace tappadoo::posix
