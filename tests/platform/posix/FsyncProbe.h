#pragma once
// Sees every fsync(2) of this test program, including those of the code under test, and can make them fail.
// The program defines fsync itself, so its calls reach this definition before the C library's.
#include <functional>

namespace tappadoo::testing {

class FsyncProbe {
public:
    // Called with the descriptor before it is flushed; false makes the call fail with EIO instead.
    explicit FsyncProbe(std::function<bool(int fd)> onFsync);
    ~FsyncProbe();
    FsyncProbe(const FsyncProbe&) = delete;
    FsyncProbe& operator=(const FsyncProbe&) = delete;

    static FsyncProbe* Active();
    bool OnFsync(int fd) const { return m_onFsync(fd); }

private:
    std::function<bool(int fd)> m_onFsync;
};

}  // namespace tappadoo::testing
