#pragma once
// Runs a piece of a test in a child process, so that what it changes for the whole process (its user, its
// resource limits) does not stay with the test program.
#include <functional>

namespace tappadoo::realtime::testing {

// The child's exit code: `body`'s result, or -1 when the child could not start or died.
int RunInChild(const std::function<int()>& body);

// In a child: no longer root (the nobody user), with RLIMIT_RTPRIO 0 and RLIMIT_NICE `niceLimit`, as an
// ordinary user's program. False when that could not be done.
bool BecomeOrdinaryUser(unsigned long niceLimit);

}  // namespace tappadoo::realtime::testing
