#include "support/SessionTest.h"

#include <filesystem>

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

int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

}  // namespace tappadoo::x11::testing
