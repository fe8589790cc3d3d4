#pragma once
// The folder of the running program, for the files that ship beside it.
#include <string>

namespace tappadoo::win32 {

// Full path of the folder holding the program's executable, ending in a backslash; empty if unknown.
std::wstring ProgramFolder();

}  // namespace tappadoo::win32
