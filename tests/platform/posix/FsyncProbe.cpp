#include "FsyncProbe.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace tappadoo::testing {

namespace {
std::atomic<FsyncProbe*> g_active{nullptr};
}  // namespace

FsyncProbe::FsyncProbe(std::function<bool(int fd)> onFsync) : m_onFsync(std::move(onFsync)) {
    g_active = this;
}

FsyncProbe::~FsyncProbe() {
    g_active = nullptr;
}

FsyncProbe* FsyncProbe::Active() {
    return g_active;
}

}  // namespace tappadoo::testing

extern "C" int fsync(int fd) {
    if (const tappadoo::testing::FsyncProbe* probe = tappadoo::testing::FsyncProbe::Active()) {
        if (!probe->OnFsync(fd)) {
            errno = EIO;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
