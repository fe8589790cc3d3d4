#include "eventfile/NativeFileSystem.h"
#include "platform/posix/PosixFileSystem.h"

namespace tappadoo {

std::unique_ptr<IFileSystem> NewNativeFileSystem() {
    return std::make_unique<posix::PosixFileSystem>();
}

}  // namespace tappadoo
