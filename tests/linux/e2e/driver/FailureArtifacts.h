#pragma once
// When a test fails: a screenshot of the whole X screen at the first failed check, the last snapshot the
// test agent gave, and the driver's log, in one folder of the build tree. The paths are printed.
#include <gtest/gtest.h>

#include <string>

namespace e2e {

class FailureArtifacts : public ::testing::EmptyTestEventListener {
public:
    explicit FailureArtifacts(std::string folder);

    // The fixture hands over every snapshot it receives; the last one is kept for the report.
    static void RememberSnapshot(const std::string& json);

    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestPartResult(const ::testing::TestPartResult& result) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    std::string FileStem(const ::testing::TestInfo& test) const;

    std::string m_folder;
    std::string m_stem;  // of the running test's files
    bool m_failed = false;
    std::string m_screenshot;
    std::string m_snapshot;
};

}  // namespace e2e
