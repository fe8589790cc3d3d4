// Recording: real clicks from xdotool anywhere on the screen become rows; clicks on the program's own windows
// do not; Stop adds the end marker; a second Record asks before it clears the table.
#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

#include "Clock.h"
#include "Dialogs.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "UnixCommand.h"
#include "WindowQueries.h"

namespace e2e {
namespace {

// "HH:MM:SS.mmm" in milliseconds, or -1 if the text has another form.
long long ElapsedMs(const std::wstring& text) {
    int hours = 0, minutes = 0, seconds = 0, millis = 0;
    wchar_t rest = 0;
    if (text.size() != 12 ||
        swscanf(text.c_str(), L"%2d:%2d:%2d.%3d%lc", &hours, &minutes, &seconds, &millis, &rest) != 4) {
        return -1;
    }
    for (const size_t digit : {0u, 1u, 3u, 4u, 6u, 7u, 9u, 10u, 11u}) {
        if (!std::iswdigit(text[digit])) {
            return -1;
        }
    }
    return ((hours * 60LL + minutes) * 60 + seconds) * 1000 + millis;
}

struct UserClick {
    const char* where;
    int x;
    int y;
    int button;     // xdotool's: 1 left, 3 right
    bool recorded;  // false: on or at the edge of the program's own window
};

// The row a recorded click shows: its number, type and pixel position (the time is checked apart).
ListRow ExpectedRow(int number, const UserClick& click) {
    wchar_t no[8], x[16], y[16];
    swprintf(no, 8, L"%3d", number);
    swprintf(x, 16, L"%5d", click.x);
    swprintf(y, 16, L"%5d", click.y);
    return {no, L"", click.button == 1 ? L"LeftClick " : L"RightClick", x, y};
}

using RecordScenario = TappadooE2eTest;

TEST_F(RecordScenario, RecordsClicksAnywhereButOnItsOwnWindowsUntilStop) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());

    const double recordPressedMs = NowMs();
    Press(kRecord);
    ASSERT_TRUE(WaitForRecording()) << "Record with an empty table asks nothing: " << Describe();
    const double recordingSeenMs = NowMs();
    EXPECT_EQ(AnyOtherDialog(App().ProcessId(), App().Main(), App().Progress()), nullptr);
    EXPECT_EQ(ProgressText(kMessage), L"");

    // Clicks on the progress window (centred) and on the pixels just right of and just below it are the
    // program's own (its rectangle's right and bottom edges count); the pixel after that is not. The others
    // are corners of the screen and the task bar.
    const RECT progress = RectOf(App().Progress());
    const int progressMiddleY = (progress.top + progress.bottom) / 2;
    const RECT label = RectOf(App().ProgressControl(kLabel));
    const std::vector<UserClick> clicks = {
        {"top-left corner", 0, 0, 1, true},
        {"top-right corner", kScreenWidth - 1, 0, 3, true},
        {"progress window label", (label.left + label.right) / 2, progressMiddleY, 1, false},
        {"just right of the progress window", static_cast<int>(progress.right), progressMiddleY, 3, false},
        {"just below the progress window", (progress.left + progress.right) / 2,
         static_cast<int>(progress.bottom), 1, false},
        {"bottom-left of the desktop above the task bar", 0, kTaskBarTop - 1, 1, true},
        {"task bar", 1000, 1070, 3, true},
        {"two pixels right of the progress window", static_cast<int>(progress.right) + 1, progressMiddleY, 1,
         true},
    };

    std::vector<ListRow> expected;
    std::vector<double> issuedMs, seenMs;
    for (const UserClick& click : clicks) {
        SCOPED_TRACE(click.where);
        Log(std::string("click: ") + click.where);
        const double before = NowMs();
        const size_t pressesBefore = Observer().Presses().size();
        ASSERT_TRUE(XdoClick(click.x, click.y, click.button));
        if (!click.recorded) {
            // Seen by the driver's hook, so also by the program's; the next recorded click shows that it was
            // dropped (reports are handled in order).
            ASSERT_TRUE(Observer().WaitForPress(click.x, click.y, false, pressesBefore, kStateTimeoutMs));
            continue;
        }
        expected.push_back(ExpectedRow(static_cast<int>(expected.size()) + 1, click));
        ASSERT_TRUE(WaitForRowCount(static_cast<int>(expected.size()))) << Describe();
        issuedMs.push_back(before);
        seenMs.push_back(NowMs());
        // The message line shows the newest row.
        const std::vector<ListRow> rows = Rows();
        EXPECT_EQ(ProgressText(kMessage), RowText(rows.back()));
    }

    // Escape and Enter in the progress window, made active by a click on it, neither stop nor close it.
    const size_t pressesBefore = Observer().Presses().size();
    ASSERT_TRUE(XdoClick((label.left + label.right) / 2, progressMiddleY));
    ASSERT_TRUE(Observer().WaitForPress((label.left + label.right) / 2, progressMiddleY, false, pressesBefore,
                                        kStateTimeoutMs));
    ASSERT_TRUE(XdoKeys("Escape Return KP_Enter"));
    EXPECT_TRUE(StaysFalse([this] { return !IsRecording(); }, 400)) << Describe();

    const double stopPressedMs = NowMs();
    PressStop();
    ASSERT_TRUE(WaitForIdle()) << "Stop brings the main window back, commands enabled";
    const double idleSeenMs = NowMs();
    ASSERT_TRUE(WaitForRowCount(static_cast<int>(expected.size()) + 1));

    std::vector<ListRow> rows = Rows();
    ASSERT_EQ(rows.size(), expected.size() + 1);
    const ListRow end = rows.back();
    rows.pop_back();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        // Each time lies between the moments the driver knows: recording started after Record was pressed
        // and before the progress window was seen; the click came after xdotool was run and before its row
        // was seen. The cell cuts below the millisecond.
        const long long ms = ElapsedMs(rows[i][1]);
        EXPECT_GE(ms, static_cast<long long>(issuedMs[i] - recordingSeenMs) - 1) << Utf8(rows[i][1]);
        EXPECT_LE(ms, static_cast<long long>(seenMs[i] - recordPressedMs) + 1) << Utf8(rows[i][1]);
        expected[i][1] = rows[i][1];
        EXPECT_EQ(rows[i], expected[i]);
    }
    wchar_t endNumber[8];
    swprintf(endNumber, 8, L"%3d", static_cast<int>(rows.size()) + 1);
    EXPECT_EQ(end[0], endNumber);
    const long long endMs = ElapsedMs(end[1]);
    EXPECT_GE(endMs, static_cast<long long>(stopPressedMs - recordingSeenMs) - 1) << Utf8(end[1]);
    EXPECT_LE(endMs, static_cast<long long>(idleSeenMs - recordPressedMs) + 1) << Utf8(end[1]);
    EXPECT_EQ(end[2], L"End");
    EXPECT_EQ(end[3], L" ");
    EXPECT_EQ(end[4], L" ");
}

TEST_F(RecordScenario, RecordAgainAsksFirstAndCancelKeepsTheTable) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    Press(kRecord);
    ASSERT_TRUE(WaitForRecording());
    ASSERT_TRUE(XdoClick(500, 300));
    ASSERT_TRUE(WaitForRowCount(1));
    PressStop();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitForRowCount(2));
    const std::vector<ListRow> before = Rows();

    Press(kRecord);
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionConfirm, kClearConfirm, IDCANCEL));
    EXPECT_TRUE(WaitForIdle());
    EXPECT_EQ(Rows(), before);

    // OK clears the table and records; Stop at once leaves the end marker alone.
    Press(kRecord);
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kCaptionConfirm, kClearConfirm, IDOK));
    ASSERT_TRUE(WaitForRecording());
    EXPECT_EQ(ListRowCount(App().MainControl(kEventList)), 0);
    PressStop();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitForRowCount(1));
    const std::vector<ListRow> rows = Rows();
    EXPECT_EQ(rows[0][0], L"  1");
    EXPECT_GE(ElapsedMs(rows[0][1]), 0) << Utf8(rows[0][1]);
    EXPECT_EQ(rows[0][2], L"End");
    EXPECT_EQ(rows[0][3], L" ");
    EXPECT_EQ(rows[0][4], L" ");
}

}  // namespace
}  // namespace e2e
