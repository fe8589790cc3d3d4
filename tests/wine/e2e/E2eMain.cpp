// The end-to-end tests of Tappadoo.exe: one GoogleTest program, run by CTest inside the Wine session's
// virtual desktop. --artifacts=UNIX_FOLDER names where a failed test leaves its screenshot and the driver's
// log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FailureArtifacts.h"
#include "TappadooE2eTest.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string artifacts;
    constexpr const char* kArtifactsOption = "--artifacts=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kArtifactsOption, std::strlen(kArtifactsOption)) == 0) {
            artifacts = argv[i] + std::strlen(kArtifactsOption);
        }
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new e2e::FailureArtifacts(artifacts));
    ::testing::AddGlobalTestEnvironment(new e2e::DesktopEnvironment());
    return RUN_ALL_TESTS();
}
