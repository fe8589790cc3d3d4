// Recording: real clicks from xdotool anywhere on the screen become rows; clicks on the program's own windows
// do not, up to and including the pixel just right of and just below a window (its rectangle's edges count,
// as on Windows); Stop adds the end marker; a second Record asks before it clears the table.
#include <cstdio>
#include <string>
#include <vector>

#include "Clock.h"
#include "Files.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "Xdo.h"
#include "support/ScopedMonitors.h"

namespace e2e {
namespace {

// "HH:MM:SS.mmm" in milliseconds, or -1 if the text has another form.
long long ElapsedMs(const std::string& text) {
    int hours = 0, minutes = 0, seconds = 0, millis = 0;
    char rest = 0;
    if (text.size() != 12 ||
        std::sscanf(text.c_str(), "%2d:%2d:%2d.%3d%c", &hours, &minutes, &seconds, &millis, &rest) != 4) {
        return -1;
    }
    for (const size_t digit : {0u, 1u, 3u, 4u, 6u, 7u, 9u, 10u, 11u}) {
        if (text[digit] < '0' || text[digit] > '9') {
            return -1;
        }
    }
    return ((hours * 60LL + minutes) * 60 + seconds) * 1000 + millis;
}

struct UserClick {
    std::string where;
    int x;
    int y;
    int button;
    bool recorded;  // false: on the program's own window, or on its rectangle's right or bottom edge
};

// The row a recorded click shows: its number, type and pixel position (the time is checked apart).
Row ExpectedRow(int number, const UserClick& click) {
    char no[16], x[16], y[16];
    std::snprintf(no, sizeof(no), "%3d", number);
    std::snprintf(x, sizeof(x), "%5d", click.x);
    std::snprintf(y, sizeof(y), "%5d", click.y);
    return {no, "", click.button == kLeftButton ? "LeftClick " : "RightClick", x, y};
}

class RecordScenario : public TappadooE2eTest {
protected:
    // Record, the clicks one by one (each seen by the observer and listed), then Stop.
    void RecordUntilStop(const std::vector<UserClick>& clicks) {
        ASSERT_NO_FATAL_FAILURE(Press(kRecord));
        ASSERT_TRUE(WaitForRecording()) << Describe();
        for (size_t i = 0; i < clicks.size(); ++i) {
            SCOPED_TRACE(clicks[i].where);
            const size_t pressesBefore = Observer().PressCount();
            ASSERT_TRUE(XdoClick(clicks[i].x, clicks[i].y, clicks[i].button));
            ASSERT_TRUE(Observer().WaitForPress(clicks[i].x, clicks[i].y, clicks[i].button, pressesBefore,
                                                kStateTimeoutMs));
            ASSERT_TRUE(WaitForRowCount(static_cast<int>(i) + 1)) << Describe();
        }
        ASSERT_NO_FATAL_FAILURE(Press(kStop));
        ASSERT_TRUE(WaitForIdle()) << Describe();
        ASSERT_TRUE(WaitForRowCount(static_cast<int>(clicks.size()) + 1));
    }

    // Play, and the observer sees exactly these clicks after the one on Play.
    void PlayAndExpect(const std::vector<UserClick>& clicks) {
        const size_t pressesBeforePlay = Observer().PressCount();
        ASSERT_NO_FATAL_FAILURE(Press(kPlay));
        ASSERT_TRUE(WaitForPlaying()) << Describe();
        ASSERT_TRUE(WaitForIdle(10000)) << Describe();
        const std::vector<ObservedButton> presses = Observer().Presses();
        ASSERT_EQ(presses.size(), pressesBeforePlay + 1 + clicks.size());
        for (size_t i = 0; i < clicks.size(); ++i) {
            SCOPED_TRACE(clicks[i].where);
            const ObservedButton& played = presses[pressesBeforePlay + 1 + i];
            EXPECT_EQ(played.button, clicks[i].button);
            EXPECT_EQ(played.x, clicks[i].x);
            EXPECT_EQ(played.y, clicks[i].y);
        }
    }
};

// The screen as two monitors side by side, the right one primary.
constexpr int kHalf = kScreenWidth / 2;
const std::vector<tappadoo::x11::testing::MonitorDefinition> kLeftAndPrimaryRight = {
    {"TAPPADOO-LEFT", 0, 0, kHalf, kScreenHeight, false},
    {"TAPPADOO-RIGHT", kHalf, 0, kHalf, kScreenHeight, true},
};

TEST_F(RecordScenario, RecordsClicksAnywhereButOnItsOwnWindowsUntilStop) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());

    const size_t pressesBeforeRecord = Observer().PressCount();
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_TRUE(WaitForRecording()) << "Record with an empty table asks nothing: " << Describe();
    const double recordingSeenMs = NowMs();
    // Recording starts when the program takes the click on Record, which a button does on release.
    const std::optional<ObservedButton> recordRelease = Observer().ReleaseAfter(pressesBeforeRecord);
    ASSERT_TRUE(recordRelease.has_value()) << "the observer did not see the click on Record";
    const UiSnapshot recording = Snapshot();
    EXPECT_EQ(recording.ActiveModal(), nullptr);
    EXPECT_EQ(recording.Find(kMessage)->text, "");

    // The progress window (centred) and the pixels around its rectangle. (x + width, y + height) is the
    // rectangle's right and bottom edge, which counts as the window's own; one pixel further does not, nor
    // does the pixel left of or above it.
    const Rect frame = ProgressOf(recording).frame;
    const Rect label = recording.Find(kLabel)->rect;
    const int midX = frame.CentreX();
    const int midY = frame.CentreY();
    const int right = frame.x + frame.width;
    const int bottom = frame.y + frame.height;
    const std::vector<UserClick> clicks = {
        {"top-left corner of the screen", 0, 0, kLeftButton, true},
        {"progress window label", label.CentreX(), label.CentreY(), kLeftButton, false},
        {"progress window's top-left pixel", frame.x, frame.y, kLeftButton, false},
        {"just right of the progress window", right, midY, kRightButton, false},
        {"just below the progress window", midX, bottom, kLeftButton, false},
        {"two pixels right of the progress window", right + 1, midY, kLeftButton, true},
        {"two pixels below the progress window", midX, bottom + 1, kRightButton, true},
        {"just left of the progress window", frame.x - 1, midY, kRightButton, true},
        {"just above the progress window", midX, frame.y - 1, kLeftButton, true},
        {"bottom-right corner of the screen", kScreenWidth - 1, kScreenHeight - 1, kRightButton, true},
    };

    std::vector<Row> expected;
    std::vector<double> pressedMs, seenMs;
    for (const UserClick& click : clicks) {
        SCOPED_TRACE(click.where);
        Log("click: " + click.where);
        const size_t pressesBefore = Observer().PressCount();
        ASSERT_TRUE(XdoClick(click.x, click.y, click.button));
        const std::optional<ObservedButton> press =
            Observer().WaitForPress(click.x, click.y, click.button, pressesBefore, kStateTimeoutMs);
        ASSERT_TRUE(press.has_value()) << "the observer did not see the click";
        if (!click.recorded) {
            // The program saw it too (it listens the same way); the next recorded click shows that it was
            // dropped, since reports are handled in order.
            continue;
        }
        expected.push_back(ExpectedRow(static_cast<int>(expected.size()) + 1, click));
        ASSERT_TRUE(WaitForRowCount(static_cast<int>(expected.size()))) << Describe();
        pressedMs.push_back(press->timeMs);
        seenMs.push_back(NowMs());
        // The message line shows the newest row.
        const std::vector<Row> rows = Rows();
        EXPECT_EQ(TextOf(kMessage), RowText(rows.back()));
    }

    // Escape and Enter in the progress window, made active by a click on it, neither stop nor close it.
    const size_t pressesBefore = Observer().PressCount();
    ASSERT_TRUE(XdoClick(label.CentreX(), label.CentreY()));
    ASSERT_TRUE(Observer().WaitForPress(label.CentreX(), label.CentreY(), kLeftButton, pressesBefore,
                                        kStateTimeoutMs));
    ASSERT_TRUE(XdoKeys({"Escape", "Return", "KP_Enter"}));
    EXPECT_TRUE(UiNeverShows([this](const UiSnapshot& ui) { return !IsRecording(ui); }, 400)) << Describe();

    const size_t pressesBeforeStop = Observer().PressCount();
    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    ASSERT_TRUE(WaitForIdle()) << "Stop brings the main window back, commands enabled";
    const double idleSeenMs = NowMs();
    const std::optional<ObservedButton> stopRelease = Observer().ReleaseAfter(pressesBeforeStop);
    ASSERT_TRUE(stopRelease.has_value());
    ASSERT_TRUE(WaitForRowCount(static_cast<int>(expected.size()) + 1));

    std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), expected.size() + 1);
    const Row end = rows.back();
    rows.pop_back();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        // Each time lies between the moments the test knows: recording started after the release on Record
        // and before the progress window was seen; the click was taken after its press and before its row
        // was seen. The cell cuts below the millisecond, the server's times are whole milliseconds.
        const long long ms = ElapsedMs(rows[i][1]);
        EXPECT_GE(ms, static_cast<long long>(pressedMs[i] - recordingSeenMs) - 1) << rows[i][1];
        EXPECT_LE(ms, static_cast<long long>(seenMs[i] - recordRelease->timeMs) + 1) << rows[i][1];
        expected[i][1] = rows[i][1];
        EXPECT_EQ(rows[i], expected[i]);
    }
    char endNumber[16];
    std::snprintf(endNumber, sizeof(endNumber), "%3d", static_cast<int>(rows.size()) + 1);
    EXPECT_EQ(end[0], endNumber);
    const long long endMs = ElapsedMs(end[1]);
    EXPECT_GE(endMs, static_cast<long long>(stopRelease->timeMs - recordingSeenMs) - 1) << end[1];
    EXPECT_LE(endMs, static_cast<long long>(idleSeenMs - recordRelease->timeMs) + 1) << end[1];
    EXPECT_EQ(end[2], "End");
    EXPECT_EQ(end[3], " ");
    EXPECT_EQ(end[4], " ");
}

TEST_F(RecordScenario, RecordAgainAsksFirstAndCancelKeepsTheTable) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_TRUE(WaitForRecording());
    ASSERT_TRUE(XdoClick(500, 300));
    ASSERT_TRUE(WaitForRowCount(1));
    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitForRowCount(2));
    const std::vector<Row> before = Rows();

    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionConfirm, kClearConfirm, "Cancel", {"OK", "Cancel"}));
    EXPECT_TRUE(WaitForIdle());
    EXPECT_EQ(Rows(), before);

    // OK clears the table and records; Stop at once leaves the end marker alone.
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionConfirm, kClearConfirm, "OK", {"OK", "Cancel"}));
    ASSERT_TRUE(WaitForRecording());
    EXPECT_TRUE(Rows().empty());
    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitForRowCount(1));
    const std::vector<Row> rows = Rows();
    EXPECT_EQ(rows[0][0], "  1");
    EXPECT_GE(ElapsedMs(rows[0][1]), 0) << rows[0][1];
    EXPECT_EQ(rows[0][2], "End");
}

// The monitor layout changes while the program is open, as when a laptop is docked: the primary monitor
// becomes the right half of the screen. A click recorded after that is listed on that monitor's pixels and
// played back on the pixel that was clicked.
TEST_F(RecordScenario, AClickRecordedAfterTheMonitorsChangedPlaysOnItsPixel) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    tappadoo::x11::testing::ScopedMonitors monitors(kLeftAndPrimaryRight);
    ASSERT_TRUE(monitors.ok());

    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_TRUE(WaitForRecording()) << Describe();
    // Above the progress window, which is centred on the new primary monitor.
    const int x = kHalf + 240;
    const int y = 300;
    const size_t pressesBefore = Observer().PressCount();
    ASSERT_TRUE(XdoClick(x, y, kLeftButton));
    ASSERT_TRUE(Observer().WaitForPress(x, y, kLeftButton, pressesBefore, kStateTimeoutMs));
    ASSERT_TRUE(WaitForRowCount(1)) << Describe();
    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    ASSERT_TRUE(WaitForIdle()) << Describe();
    ASSERT_TRUE(WaitForRowCount(2));
    const std::vector<Row> rows = Rows();
    EXPECT_EQ(rows[0][3], "  240");
    EXPECT_EQ(rows[0][4], "  300");

    const size_t pressesBeforePlay = Observer().PressCount();
    ASSERT_NO_FATAL_FAILURE(Press(kPlay));
    ASSERT_TRUE(WaitForPlaying()) << Describe();
    ASSERT_TRUE(WaitForIdle()) << Describe();
    const std::vector<ObservedButton> presses = Observer().Presses();
    // The click on Play, then the played click.
    ASSERT_EQ(presses.size(), pressesBeforePlay + 2);
    EXPECT_EQ(presses.back().x, x);
    EXPECT_EQ(presses.back().y, y);
}

// A monitor left of the primary one, an everyday desk: the clicks made on it are listed on their (negative)
// pixels, saved, loaded back from the file the program wrote, and played on the pixels that were clicked.
TEST_F(RecordScenario, ClicksOnAMonitorLeftOfThePrimaryAreSavedLoadedAndPlayedOnTheirPixels) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    tappadoo::x11::testing::ScopedMonitors monitors(kLeftAndPrimaryRight);
    ASSERT_TRUE(monitors.ok());
    const std::vector<UserClick> clicks = {
        {"on the left monitor", 500, 300, kLeftButton, true},
        {"its bottom-left corner", 0, kScreenHeight - 1, kRightButton, true},
        {"its last column", kHalf - 1, 0, kLeftButton, true},
        {"the primary monitor's first column", kHalf, 200, kRightButton, true},
    };

    ASSERT_NO_FATAL_FAILURE(RecordUntilStop(clicks));
    const std::vector<Row> recorded = Rows();
    for (size_t i = 0; i < clicks.size(); ++i) {
        SCOPED_TRACE(clicks[i].where);
        // Relative to the primary monitor's corner.
        const UserClick relative{clicks[i].where, clicks[i].x - kHalf, clicks[i].y, clicks[i].button, true};
        Row expected = ExpectedRow(static_cast<int>(i) + 1, relative);
        expected[1] = recorded[i][1];
        EXPECT_EQ(recorded[i], expected);
    }

    const std::string path = WorkFile("left-monitor.me");
    ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(path));
    ASSERT_TRUE(WaitForNoWindow("QFileDialog"));
    ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(path).value_or("").size() > 0; }, kStateTimeoutMs));
    Log("saved: " + ReadFileBytes(path).value_or(""));
    ASSERT_EQ(ReadFileBytes(path).value_or("").rfind("0,-", 0), 0u) << "the first click's x is negative";

    // A new recording empties the table, so that what follows comes from the file.
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionConfirm, kClearConfirm, "OK", {"OK", "Cancel"}));
    ASSERT_TRUE(WaitForRecording());
    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitForRowCount(1));

    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(path));
    EXPECT_TRUE(
        UiNeverShows([](const UiSnapshot& ui) { return !ui.VisibleOfClass("QMessageBox").empty(); }, 500))
        << Describe();
    ASSERT_TRUE(WaitForRowCount(static_cast<int>(clicks.size()) + 1)) << Describe();
    EXPECT_EQ(Rows(), recorded);
    ASSERT_NO_FATAL_FAILURE(PlayAndExpect(clicks));
}

using ScaleChangeScenario = RecordScenario;

// The program's windows at one scale when recording and at another when playing (Qt's scale on X11): the file
// holds the screen's pixels, so the clicks land where they were made.
struct ScaleChange {
    const char* recordedAt;  // QT_SCALE_FACTOR
    const char* playedAt;
};
const ScaleChange kScaleChanges[] = {{"2", "1"}, {"1", "1.5"}};

TEST_F(ScaleChangeScenario, AFileRecordedAtOneScalePlaysOnTheSamePixelsAtAnother) {
    const std::vector<UserClick> clicks = {
        {"top left", 150, 250, kLeftButton, true},
        {"bottom right", 1700, 950, kRightButton, true},
        {"bottom left", 300, 1000, kLeftButton, true},
    };
    const auto at = [](const char* scale) {
        return Environment{{{"QT_SCALE_FACTOR", scale}}, {"QT_SCREEN_SCALE_FACTORS"}};
    };
    for (const ScaleChange& change : kScaleChanges) {
        SCOPED_TRACE(std::string("recorded at ") + change.recordedAt + ", played at " + change.playedAt);
        ASSERT_NO_FATAL_FAILURE(StartTappadoo({}, at(change.recordedAt)));
        ASSERT_NO_FATAL_FAILURE(RecordUntilStop(clicks));
        const std::vector<Row> recorded = Rows();
        for (size_t i = 0; i < clicks.size(); ++i) {
            Row expected = ExpectedRow(static_cast<int>(i) + 1, clicks[i]);
            expected[1] = recorded[i][1];
            EXPECT_EQ(recorded[i], expected) << clicks[i].where;
        }
        const std::string path = WorkFile(std::string("recorded-at-") + change.recordedAt + ".me");
        ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(path));
        ASSERT_TRUE(WaitForNoWindow("QFileDialog"));
        ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(path).value_or("").size() > 0; }, kStateTimeoutMs));

        ASSERT_NO_FATAL_FAILURE(StartTappadoo({}, at(change.playedAt)));
        ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(path));
        ASSERT_TRUE(WaitForRowCount(static_cast<int>(clicks.size()) + 1)) << Describe();
        EXPECT_EQ(Rows(), recorded);
        ASSERT_NO_FATAL_FAILURE(PlayAndExpect(clicks));
    }
}

}  // namespace
}  // namespace e2e
