// Without a tray host (a session of its own, started with --no-tray): the program starts, records and stops,
// and its close box ends it.
#include <string>

#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "Xdo.h"

namespace e2e {
namespace {

using NoTrayHostScenario = TappadooE2eTest;

TEST_F(NoTrayHostScenario, TheProgramWorksAndClosesWithoutATrayIcon) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_TRUE(WaitForIdle());
    const UiSnapshot idle = Snapshot();
    EXPECT_FALSE(idle.trayAvailable);
    for (const TrayIconInfo& icon : idle.trayIcons) {
        EXPECT_FALSE(icon.visible) << "a tray icon shows without a tray host at " << ToString(icon.rect);
    }

    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_TRUE(WaitForRecording());
    ASSERT_TRUE(XdoClick(300, 200));
    ASSERT_TRUE(WaitForRowCount(1));
    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitForRowCount(2));

    ASSERT_NO_FATAL_FAILURE(ClickCloseBox(MainOf(Snapshot())));
    ASSERT_TRUE(App().Process().WaitForExit(kExitTimeoutMs)) << "the close box did not end the program";
    EXPECT_EQ(App().Process().ExitCode(), 0) << App().Process().Status();
}

}  // namespace
}  // namespace e2e
