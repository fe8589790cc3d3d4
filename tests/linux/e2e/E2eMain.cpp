// The end-to-end tests of the native program: one GoogleTest program, run by CTest inside the X11 test
// session (a private Xvfb with a window manager and a tray host). Options name what it works with:
//   --program=PATH    the tappadoo executable
//   --agent=PATH      the test agent library preloaded into it
//   --session=NAME    the X11 test session of the CTest run to work in, if not the first (one without a tray
//                     host is another)
//   --data=DIR        fixture files
//   --artifacts=DIR   where a failed test leaves its screenshot, the agent's last snapshot and the log
//   --own-servers     the tests start private X servers of their own and need no session
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "FailureArtifacts.h"
#include "TappadooE2eTest.h"

namespace {

std::string Option(int argc, char** argv, const char* name) {
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            return argv[i] + prefix.size();
        }
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    e2e::DesktopEnvironment::Paths paths;
    paths.program = Option(argc, argv, "program");
    paths.agent = Option(argc, argv, "agent");
    paths.session = Option(argc, argv, "session");
    paths.data = Option(argc, argv, "data");
    for (int i = 1; i < argc; ++i) {
        paths.ownServersOnly = paths.ownServersOnly || std::strcmp(argv[i], "--own-servers") == 0;
    }
    if (paths.program.empty() || paths.agent.empty()) {
        std::fprintf(stderr,
                     "usage: %s --program=PATH --agent=PATH [--session=NAME] [--data=DIR] [--artifacts=DIR] "
                     "[--own-servers]\n",
                     argv[0]);
        return 2;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new e2e::FailureArtifacts(Option(argc, argv, "artifacts")));
    ::testing::AddGlobalTestEnvironment(new e2e::DesktopEnvironment(paths));
    return RUN_ALL_TESTS();
}
