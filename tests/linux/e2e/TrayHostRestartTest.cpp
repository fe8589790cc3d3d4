// The tray host restarts (a desktop's panel crashing and coming back, or the user restarting it): the icon
// docks in the new host by itself and a click on it still brings the main window back while recording.
#include <string>
#include <vector>

#include "Subprocess.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "Xdo.h"
#include "support/TestSession.h"

namespace e2e {
namespace {

// Whether one of the tray host's windows holds the program's icon window. The icon is a window of its own
// that the host embeds (XEmbed); after the host ends, the server puts it back on the root window, where it
// would still show and take clicks but belong to no tray.
bool TrayHostHoldsTheIcon() {
    // The session's tray host: trayer, or stalonetray where there is no trayer.
    const CommandResult trays = RunCommand({"xdotool", "search", "--class", "^(trayer|stalonetray)$"});
    if (trays.exitCode != 0) {
        return false;
    }
    size_t start = 0;
    while (start < trays.output.size()) {
        size_t end = trays.output.find('\n', start);
        if (end == std::string::npos) {
            end = trays.output.size();
        }
        const std::string window = trays.output.substr(start, end - start);
        start = end + 1;
        if (window.empty()) {
            continue;
        }
        const CommandResult tree = RunCommand({"xwininfo", "-tree", "-id", window});
        if (tree.exitCode == 0 && tree.output.find("(\"tappadoo\" \"Tappadoo\")") != std::string::npos) {
            return true;
        }
    }
    return false;
}

using TrayHostRestartScenario = TappadooE2eTest;

TEST_F(TrayHostRestartScenario, TheIconDocksInTheNewHostAndStillBringsBackTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_TRUE(WaitForUi([](const UiSnapshot& ui) {
        return ui.trayIcons.size() == 1 && ui.trayIcons[0].visible;
    })) << Describe();
    ASSERT_TRUE(WaitUntil(TrayHostHoldsTheIcon, kStateTimeoutMs))
        << "the icon is not in the tray host at start";

    ASSERT_TRUE(tappadoo::x11::testing::RestartTestSessionTrayHost(DesktopEnvironment::Given().session))
        << "the tray host did not restart";
    EXPECT_TRUE(WaitUntil(TrayHostHoldsTheIcon, kStateTimeoutMs)) << "the icon did not dock in the new host";
    ASSERT_TRUE(WaitForUi([](const UiSnapshot& ui) {
        return ui.trayAvailable && ui.trayIcons.size() == 1 && ui.trayIcons[0].visible &&
               ui.trayIcons[0].rect.width > 0;
    })) << Describe();

    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_TRUE(WaitForRecording());
    const Rect icon = Snapshot().trayIcons.at(0).rect;
    ASSERT_TRUE(XdoClick(icon.CentreX(), icon.CentreY()));
    ASSERT_TRUE(WaitForUi([this](const UiSnapshot& ui) { return MainOf(ui).visible; }))
        << "a click on the icon in the new tray brought nothing back: " << Describe();
    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    EXPECT_TRUE(WaitForIdle());
}

}  // namespace
}  // namespace e2e
