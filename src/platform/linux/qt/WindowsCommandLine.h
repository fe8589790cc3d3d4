#pragma once
// The command line a Windows program would have received for the same arguments, so that the core reads
// /File and /Interval from it by the same rules on every platform.
#include <string>
#include <vector>

namespace tappadoo::qt {

// The program path comes first, in quotes when it holds a blank, as Windows shells start programs. Each
// further argument is written the way the C runtime of a Windows program reads it back: in quotes when it is
// empty or holds a blank or tab, with its quotes and the backslashes before them escaped.
std::wstring WindowsCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace tappadoo::qt
