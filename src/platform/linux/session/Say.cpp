#include "platform/linux/session/Say.h"

#include <cstdio>

namespace tappadoo::session {

void SayOnStderr(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace tappadoo::session
