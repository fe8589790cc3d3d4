#include "platform/linux/qt/BrokenPipes.h"

#include <csignal>

namespace tappadoo::qt {

void IgnoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace tappadoo::qt
