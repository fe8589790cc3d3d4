#include "support/SessionTest.h"

#include <filesystem>
#include <thread>

#include "support/ChildProcess.h"
#include "support/TestSession.h"

namespace tappadoo::x11::testing {

void SessionTest::SetUp() {
    m_display = UseTestSessionDisplay();
    ASSERT_FALSE(m_display.empty()) << "no X11 test session: run through ctest (fixture x11_session) or "
                                       "inside scripts/x11/session.sh env";
}

void SessionTest::StartObserver(bool motion) {
    std::string error;
    m_observer = ObserverProcess::Start(TAPPADOO_X11_OBSERVER_PATH, motion, &error);
    ASSERT_TRUE(m_observer) << error;
}

void SessionTest::ClickAt(int x, int y, int button) {
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click",
                          std::to_string(button)}),
              0)
        << "xdotool failed";
}

namespace {

int EntryCount(const char* folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

}  // namespace

int OpenDescriptorCount() {
    return EntryCount("/proc/self/fd");
}

int ThreadCount() {
    // Runtimes may add a helper thread of their own with the first thread started (ThreadSanitizer does): let
    // that happen before anything is counted.
    static const bool settled = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)settled;
    return EntryCount("/proc/self/task");
}

}  // namespace tappadoo::x11::testing
