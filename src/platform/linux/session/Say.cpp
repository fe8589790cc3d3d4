#include "platform/linux/session/Say.h"

#include <cstdio>

namespace tappadoo::gnome {

void SayOnStderr(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace tappadoo::gnome
