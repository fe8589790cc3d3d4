#include "RenameProbe.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace tappadoo::testing {

namespace {
std::atomic<const RenameProbe*> g_active{nullptr};
}  // namespace

RenameProbe::RenameProbe(int error) : m_error(error) {
    g_active = this;
}

RenameProbe::~RenameProbe() {
    g_active = nullptr;
}

const RenameProbe* RenameProbe::Active() {
    return g_active;
}

}  // namespace tappadoo::testing

extern "C" int rename(const char* from, const char* to) noexcept {
    if (const tappadoo::testing::RenameProbe* probe = tappadoo::testing::RenameProbe::Active()) {
        probe->Count();
        errno = probe->Error();
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}
