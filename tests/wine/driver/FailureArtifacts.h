#pragma once
// What a failed end-to-end test leaves behind for whoever looks into it: a screenshot of the X screen taken
// at the first failed check, and the driver's log of the whole test, in a folder given on the command line.
#include <gtest/gtest.h>

#include <string>

namespace e2e {

class FailureArtifacts : public ::testing::EmptyTestEventListener {
public:
    explicit FailureArtifacts(std::string unixFolder);

    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestPartResult(const ::testing::TestPartResult& result) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    std::string FileStem(const ::testing::TestInfo& test) const;

    std::string m_folder;  // Unix path
    std::string m_screenshot;
    bool m_failed = false;
};

}  // namespace e2e
