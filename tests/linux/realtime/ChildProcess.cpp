#include "ChildProcess.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace tappadoo::realtime::testing {

int RunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

bool BecomeOrdinaryUser(unsigned long niceLimit) {
    const rlimit noRealtime{0, 0};
    const rlimit nice{niceLimit, niceLimit};
    constexpr uid_t kNobody = 65534;
    return setrlimit(RLIMIT_RTPRIO, &noRealtime) == 0 && setrlimit(RLIMIT_NICE, &nice) == 0 &&
           setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
           setresuid(kNobody, kNobody, kNobody) == 0;
}

}  // namespace tappadoo::realtime::testing
