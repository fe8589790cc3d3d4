// Start-up: what the user sees when the program opens, that its window rectangles are the ones the X server
// has, that Escape and Enter close nothing, and that without an X display it says so in one line.
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Log.h"
#include "Poll.h"
#include "Subprocess.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "Xdo.h"

namespace e2e {
namespace {

// The window's frame as the X server and the window manager have it: the client area from xwininfo and the
// frame's extents (left, right, top, bottom) the window manager announces.
std::optional<Rect> FrameFromServer(const std::string& winId) {
    const CommandResult info = RunCommand({"xwininfo", "-id", winId});
    const CommandResult extents = RunCommand({"xprop", "-id", winId, "_NET_FRAME_EXTENTS"});
    if (info.exitCode != 0 || extents.exitCode != 0) {
        return std::nullopt;
    }
    const auto field = [&](const std::string& name) {
        const size_t at = info.output.find(name);
        return at == std::string::npos ? -1 : std::stoi(info.output.substr(at + name.size()));
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    const size_t equals = extents.output.find('=');
    if (equals == std::string::npos || std::sscanf(extents.output.c_str() + equals + 1, " %d, %d, %d, %d",
                                                   &left, &right, &top, &bottom) != 4) {
        return std::nullopt;
    }
    return Rect{field("Absolute upper-left X:") - left, field("Absolute upper-left Y:") - top,
                field("Width:") + left + right, field("Height:") + top + bottom};
}

struct ControlText {
    std::string name;
    std::string text;
};

using StartupScenario = TappadooE2eTest;

TEST_F(StartupScenario, OpensIdleWithItsControlsColumnsAndTrayIcon) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_TRUE(WaitForIdle()) << Describe();
    const UiSnapshot ui = Snapshot();
    const Window& main = MainOf(ui);
    EXPECT_EQ(main.title, kAppName);
    EXPECT_TRUE(main.stayOnTop);
    EXPECT_TRUE(main.hasIcon);

    const std::vector<ControlText> controls = {{kRecord, "Record"}, {kPlay, "Play"},     {kLoad, "Load"},
                                               {kSave, "Save"},     {kRepeat, "Repeat"}, {kInterval, ""},
                                               {kPlayCount, "0"}};
    for (const ControlText& control : controls) {
        ASSERT_NE(main.Find(control.name), nullptr) << control.name;
        EXPECT_EQ(main.Find(control.name)->text, control.text) << control.name;
        EXPECT_TRUE(main.Find(control.name)->visible) << control.name;
    }
    EXPECT_FALSE(main.Find(kRepeat)->checked);
    EXPECT_EQ(main.Find(kInterval)->alignment, "right");
    EXPECT_EQ(main.Find(kPlayCount)->alignment, "right");
    EXPECT_TRUE(main.Find(kPlayCount)->sunken);
    // The labels without ids, in template order.
    std::vector<std::string> labels;
    for (const Control* label : main.OfClass("QLabel")) {
        if (label->objectName != kPlayCount) {
            labels.push_back(label->text);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Interval", "s", "Count"}));

    const Control* list = main.Find(kEventList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rowCount, 0);
    EXPECT_EQ(list->columnTitles, (std::vector<std::string>{"No", "Time", "Type", "X", "Y"}));
    EXPECT_EQ(list->columnAlignments, std::vector<std::string>(5, "center"));
    EXPECT_EQ(list->columnWidths, (std::vector<int>{30, 72, 68, 46, 46}));
    EXPECT_TRUE(list->selectsRows);

    const Window& progress = ProgressOf(ui);
    EXPECT_FALSE(progress.visible);
    EXPECT_TRUE(progress.tool);
    EXPECT_TRUE(progress.stayOnTop);
    EXPECT_EQ(progress.owner, main.objectName);

    // The icon sits in the tray host (top right), on the screen.
    ASSERT_EQ(ui.trayIcons.size(), 1u);
    const TrayIconInfo& tray = ui.trayIcons[0];
    EXPECT_TRUE(tray.visible);
    EXPECT_GT(tray.rect.width, 0);
    EXPECT_GE(tray.rect.x, kScreenWidth / 2);
    EXPECT_LT(tray.rect.y + tray.rect.height, 100);

    // The rectangle the program knows its window by is the one the X server shows, frame included: the own-
    // window filter of recording relies on it.
    const std::optional<Rect> serverFrame = FrameFromServer(main.winId);
    ASSERT_TRUE(serverFrame.has_value()) << "xwininfo / xprop could not read window " << main.winId;
    EXPECT_EQ(main.frame, *serverFrame) << ToString(main.frame) << " vs " << ToString(*serverFrame);
    EXPECT_GT(main.frame.height, main.client.height) << "no window manager frame";
}

TEST_F(StartupScenario, EscapeAndEnterCloseNothingAndIntervalTakesOnlyDigits) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    // Into the Interval field with a real click, so that the keys go to the main window; the digits typed
    // between them show that the keys arrive, the letter that only digits are taken.
    ASSERT_NO_FATAL_FAILURE(Press(kInterval));
    ASSERT_TRUE(WaitForUi([this](const UiSnapshot& ui) {
        return ui.Find(kInterval)->focus && MainOf(ui).active;
    })) << "the Interval field did not get the focus";
    ASSERT_TRUE(XdoKeys({"Escape", "4", "Return", "KP_Enter", "a", "minus", "2", "Escape"}));

    EXPECT_TRUE(WaitUntil([&] { return TextOf(kInterval) == "42"; }, kStateTimeoutMs))
        << "typed text: \"" << TextOf(kInterval) << "\"";
    EXPECT_TRUE(UiNeverShows([this](const UiSnapshot& ui) { return !IsIdle(ui); }, 500)) << Describe();
    EXPECT_FALSE(App().Process().HasExited());
    EXPECT_TRUE(Rows().empty());
}

TEST_F(StartupScenario, OnAWaylandSessionItRunsThroughXWaylandAndSaysSoOnce) {
    // The session's X server plays XWayland's part.
    ASSERT_NO_FATAL_FAILURE(
        StartTappadoo({}, {{{"WAYLAND_DISPLAY", "wayland-e2e"}, {"XDG_SESSION_TYPE", "wayland"}}, {}}));
    ASSERT_TRUE(WaitForIdle());
    const std::string said = App().Stderr();
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
    EXPECT_NE(said.find("X11"), std::string::npos) << said;
    EXPECT_NE(said.find("XWayland"), std::string::npos) << said;
    // The first Record shows it in the window too, then records.
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kAppName, WindowNoticeOf(said), "OK", {"OK"}, "warning"));
    ASSERT_TRUE(WaitForRecording()) << "the program does not work through the X server";
    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    ASSERT_TRUE(WaitForIdle());
    // Once a run: the next Record only asks whether to clear the table.
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionConfirm, kClearConfirm, "Cancel", {"OK", "Cancel"}));
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(App().Stderr(), said);
}

struct NoDisplayCase {
    std::string name;
    Environment environment;
};

void PrintTo(const NoDisplayCase& display, std::ostream* os) {
    *os << display.name;
}

class NoDisplayScenario : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayScenario, SaysSoInOneLineAndExitsWithCode1) {
    ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X4242")) << "display :4242 exists here";
    const CommandResult result =
        RunCommand({DesktopEnvironment::Given().program}, kStartTimeoutMs, GetParam().environment);
    Log("output: " + result.output);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    ASSERT_FALSE(result.output.empty());
    EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << "more than one line: " << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplayScenario,
    ::testing::Values(NoDisplayCase{"Unset", {{}, {"DISPLAY", "WAYLAND_DISPLAY"}}},
                      NoDisplayCase{"NobodyServesIt", {{{"DISPLAY", ":4242"}}, {"WAYLAND_DISPLAY"}}}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& param) { return param.param.name; });

}  // namespace
}  // namespace e2e
