#include "FailureArtifacts.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "Files.h"
#include "Log.h"
#include "Subprocess.h"

namespace e2e {
namespace {

std::mutex g_snapshotMutex;
std::string g_lastSnapshot;

}  // namespace

FailureArtifacts::FailureArtifacts(std::string folder) : m_folder(std::move(folder)) {}

void FailureArtifacts::RememberSnapshot(const std::string& json) {
    std::lock_guard lock(g_snapshotMutex);
    g_lastSnapshot = json;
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
    RememberSnapshot("");
    // What an earlier run of this test left would only mislead. (Other tests' files stay: the suite runs in
    // more than one CTest test.)
    if (!m_folder.empty()) {
        std::error_code error;
        for (const char* suffix : {".png", ".log", ".snapshot.json"}) {
            std::filesystem::remove(FileStem(test) + suffix, error);
        }
    }
    // Kept here: GoogleTest holds its lock while it reports a result, so the current test cannot be asked for
    // then.
    m_stem = FileStem(test);
    m_failed = false;
    m_screenshot.clear();
    m_snapshot.clear();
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
    // The screen and the program's state as they are when something first goes wrong; later checks often
    // only follow from it.
    m_failed = true;
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    const std::string path = m_stem + ".png";
    if (RunCommand({"import", "-window", "root", path}, 15000).exitCode == 0) {
        m_screenshot = path;
    }
    std::lock_guard lock(g_snapshotMutex);
    m_snapshot = g_lastSnapshot;
}

void FailureArtifacts::OnTestEnd(const ::testing::TestInfo& test) {
    if (!test.result()->Failed() || m_folder.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    const std::string logPath = FileStem(test) + ".log";
    WriteFileBytes(logPath, DriverLog::Instance().Text());
    std::printf("[ driver log ] %s\n", logPath.c_str());
    std::printf("[ screenshot ] %s\n", m_screenshot.empty() ? "(none could be taken)" : m_screenshot.c_str());
    if (!m_snapshot.empty()) {
        const std::string snapshotPath = FileStem(test) + ".snapshot.json";
        WriteFileBytes(snapshotPath, m_snapshot);
        std::printf("[ ui snapshot ] %s\n", snapshotPath.c_str());
    } else {
        std::printf("[ ui snapshot ] (the agent gave none)\n");
    }
    std::fflush(stdout);
}

}  // namespace e2e
