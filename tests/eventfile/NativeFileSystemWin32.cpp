#include "eventfile/NativeFileSystem.h"
#include "platform/win32/Win32FileSystem.h"

namespace tappadoo {

std::unique_ptr<IFileSystem> NewNativeFileSystem() {
    return std::make_unique<win32::Win32FileSystem>();
}

}  // namespace tappadoo
