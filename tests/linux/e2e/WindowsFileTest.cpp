// Event files travel between the two programs: a file the Windows program wrote (Tappadoo.exe under Wine,
// recording real xdotool clicks on a 1920 x 1080 desktop, then saving through its dialog) plays here on the
// same pixels at its moments, and clicks recorded here on those pixels are saved as the same positions.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Files.h"
#include "Log.h"
#include "PlayTiming.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "Xdo.h"

namespace e2e {
namespace {

// Where the clicks of data/recorded-by-windows.me were made, in order (see data/README.md).
struct Pixel {
    int button;
    int x;
    int y;
};
const std::vector<Pixel> kWindowsClicks = {
    {kLeftButton, 100, 200}, {kRightButton, 1500, 900}, {kLeftButton, 1800, 150},
    {kLeftButton, 0, 1059},  {kRightButton, 1919, 540},
};

std::vector<FileEvent> ParseEventFile(const std::string& bytes) {
    std::vector<FileEvent> events;
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        FileEvent e{};
        if (std::sscanf(line.c_str(), "%d,%d,%d,%lld", &e.type, &e.x, &e.y, &e.time) == 4) {
            events.push_back(e);
        }
    }
    return events;
}

using WindowsFileScenario = TappadooE2eTest;

TEST_F(WindowsFileScenario, PlaysOnTheSamePixelsAtItsMoments) {
    const std::optional<std::string> bytes =
        ReadFileBytes(DesktopEnvironment::Given().data + "/recorded-by-windows.me");
    ASSERT_TRUE(bytes.has_value());
    const std::vector<FileEvent> recorded = ParseEventFile(*bytes);
    ASSERT_EQ(recorded.size(), kWindowsClicks.size() + 1);
    ASSERT_EQ(recorded.back().type, 2);

    const std::string path = WorkFile("from-windows.me");
    ASSERT_TRUE(WriteFileBytes(path, *bytes));
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(path));
    ASSERT_TRUE(WaitForRowCount(static_cast<int>(recorded.size())));
    ASSERT_TRUE(WaitForIdle());

    const size_t pressesBeforePlay = Observer().PressCount();
    ASSERT_NO_FATAL_FAILURE(Press(kPlay));
    const std::optional<ObservedButton> playRelease = Observer().ReleaseAfter(pressesBeforePlay);
    ASSERT_TRUE(playRelease.has_value());
    const double endMs = static_cast<double>(recorded.back().time) / 10'000;
    ASSERT_TRUE(WaitForIdle(endMs + 5000));
    const std::vector<ObservedButton> presses = Observer().Presses();
    ASSERT_EQ(presses.size(), pressesBeforePlay + 1 + kWindowsClicks.size());
    for (size_t i = 0; i < kWindowsClicks.size(); ++i) {
        SCOPED_TRACE("click " + std::to_string(i + 1));
        const ObservedButton& played = presses[pressesBeforePlay + 1 + i];
        EXPECT_EQ(played.button, kWindowsClicks[i].button);
        EXPECT_EQ(played.x, kWindowsClicks[i].x);
        EXPECT_EQ(played.y, kWindowsClicks[i].y);
        const double momentMs = static_cast<double>(recorded[i].time) / 10'000;
        EXPECT_GE(played.timeMs - playRelease->timeMs, momentMs - kEarlyMs);
        EXPECT_LE(played.timeMs - playRelease->timeMs, momentMs + kLateMs);
    }
}

TEST_F(WindowsFileScenario, ClicksRecordedHereOnThosePixelsAreSavedAsTheSamePositions) {
    const std::vector<FileEvent> windows = ParseEventFile(
        ReadFileBytes(DesktopEnvironment::Given().data + "/recorded-by-windows.me").value_or(""));
    ASSERT_EQ(windows.size(), kWindowsClicks.size() + 1);

    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_TRUE(WaitForRecording());
    for (size_t i = 0; i < kWindowsClicks.size(); ++i) {
        ASSERT_TRUE(XdoClick(kWindowsClicks[i].x, kWindowsClicks[i].y, kWindowsClicks[i].button));
        ASSERT_TRUE(WaitForRowCount(static_cast<int>(i) + 1));
    }
    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    ASSERT_TRUE(WaitForIdle());

    const std::string path = WorkFile("recorded-here.me");
    ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(path));
    std::vector<FileEvent> here;
    ASSERT_TRUE(WaitUntil(
        [&] {
            here = ParseEventFile(ReadFileBytes(path).value_or(""));
            return here.size() == windows.size();
        },
        kStateTimeoutMs));
    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(here[i].type, windows[i].type);
        EXPECT_EQ(here[i].x, windows[i].x);
        EXPECT_EQ(here[i].y, windows[i].y);
    }
}

}  // namespace
}  // namespace e2e
