#include "FailureArtifacts.h"

#include <windows.h>

#include <cstdio>

#include "Files.h"
#include "Log.h"
#include "UnixCommand.h"

namespace e2e {

FailureArtifacts::FailureArtifacts(std::string unixFolder) : m_folder(std::move(unixFolder)) {
    // What an earlier run left would only mislead.
    if (!m_folder.empty()) {
        DeleteFolder(WindowsPathOf(m_folder) + L"\\");
    }
}

std::string FailureArtifacts::FileStem(const ::testing::TestInfo& test) const {
    std::string name = std::string(test.test_suite_name()) + "." + test.name();
    for (char& c : name) {
        if (c == '/') {
            c = '-';
        }
    }
    return m_folder + "/" + name;
}

void FailureArtifacts::OnTestStart(const ::testing::TestInfo& test) {
    DriverLog::Instance().Clear();
    Log(std::string("test: ") + test.test_suite_name() + "." + test.name());
    m_failed = false;
    m_screenshot.clear();
}

void FailureArtifacts::OnTestPartResult(const ::testing::TestPartResult& result) {
    if (!result.failed()) {
        return;
    }
    Log(std::string("check failed: ") + (result.file_name() != nullptr ? result.file_name() : "") + ":" +
        std::to_string(result.line_number()) + ": " + result.summary());
    if (m_failed || m_folder.empty()) {
        return;
    }
    // The screen as it is when something first goes wrong; later checks often only follow from it.
    m_failed = true;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) {
        return;
    }
    CreateDirectoryW(WindowsPathOf(m_folder).c_str(), nullptr);
    const std::string path = FileStem(*test) + ".png";
    if (SaveScreenshot(path)) {
        m_screenshot = path;
    }
}

void FailureArtifacts::OnTestEnd(const ::testing::TestInfo& test) {
    if (!test.result()->Failed() || m_folder.empty()) {
        return;
    }
    CreateDirectoryW(WindowsPathOf(m_folder).c_str(), nullptr);
    const std::string logPath = FileStem(test) + ".log";
    WriteFileBytes(WindowsPathOf(logPath), DriverLog::Instance().Text());
    std::printf("[ driver log ] %s\n", logPath.c_str());
    std::printf("[ screenshot ] %s\n", m_screenshot.empty() ? "(none could be taken)" : m_screenshot.c_str());
    std::fflush(stdout);
}

}  // namespace e2e
