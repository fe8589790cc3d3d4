#pragma once
// The file system functions of the system the tests run on, as the program there uses them.
#include <memory>

#include "platform/FileSystem.h"

namespace tappadoo {

std::unique_ptr<IFileSystem> NewNativeFileSystem();

}  // namespace tappadoo
