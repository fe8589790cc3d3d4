// The real program on the GNOME Wayland input path, against the shell stand-in on a private bus: it takes the
// path when the extension answers, records the shell's presses as exact rows (none on its own windows), plays
// each click onto its stage pixel in order and releases every button, and without a usable extension starts
// with the notice and records through XWayland.
#include <QCoreApplication>
#include <QDBusConnectionInterface>

#include <cstdio>
#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "EventFileLines.h"
#include "Files.h"
#include "PrivateBus.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"

namespace e2e {
namespace {

using tappadoo::gnome::test::PrivateBus;
using tappadoo::gnome::test::ShellStandIn;

// The stand-in's primary monitor is the X11 session's screen: XWayland's root and the stage coincide.
const QString kMonitor = QStringLiteral("0,0,%1,%2").arg(kScreenWidth).arg(kScreenHeight);

Row ExpectedRow(int number, const char* type, int x, int y) {
    char no[16], xs[16], ys[16];
    std::snprintf(no, sizeof(no), "%3d", number);
    std::snprintf(xs, sizeof(xs), "%5d", x);
    std::snprintf(ys, sizeof(ys), "%5d", y);
    return {no, "", type, xs, ys};
}

class GnomeStandInScenario : public TappadooE2eTest {
protected:
    static void SetUpTestSuite() {
        // Qt's bus connections want an application object.
        static int argc = 1;
        static char name[] = "tappadoo_gnome_stand_in_e2e_tests";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    // The stand-in with `arguments` (it answers only an executable named tappadoo, as the extension does) and
    // its primary monitor at `monitor` in stage pixels, then the program told it runs on GNOME's Wayland
    // session with that bus.
    void StartOnGnome(const QStringList& arguments, const std::vector<std::string>& programArguments = {},
                      const std::function<void()>& beforeProgram = {}, const QString& monitor = kMonitor) {
        m_bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(m_bus->Running()) << "dbus-daemon did not start";
        m_shell = std::make_unique<ShellStandIn>(
            *m_bus, arguments + QStringList{"--monitor", monitor, "--exe-name", "tappadoo"});
        ASSERT_TRUE(m_shell->Running()) << "the shell stand-in did not start";
        if (beforeProgram) {
            beforeProgram();
        }
        ASSERT_NO_FATAL_FAILURE(StartTappadoo(programArguments, GnomeEnvironment()));
    }

    // A connection of the test's own that owns the program's well-known name first.
    QDBusConnection OtherOwnerOfTheName() {
        QDBusConnection other = m_bus->Connect(QStringLiteral("other-tappadoo"));
        other.interface()->registerService(QStringLiteral("org.tappadoo.Tappadoo"));
        return other;
    }

    Environment GnomeEnvironment() const {
        return {{{"DBUS_SESSION_BUS_ADDRESS", m_bus->Address().toStdString()},
                 {"WAYLAND_DISPLAY", "wayland-stand-in"},
                 {"XDG_SESSION_TYPE", "wayland"},
                 {"XDG_CURRENT_DESKTOP", "GNOME"},
                 // The private bus has no accessibility bus to hand out.
                 {"NO_AT_BRIDGE", "1"},
                 // Nor a desktop portal, which Qt 6.11's GNOME theme says on standard error (a GNOME desktop
                 // has one).
                 {"QT_LOGGING_RULES", "qt.qpa.theme.gnome.warning=false"}},
                {}};
    }

    void TearDown() override {
        TappadooE2eTest::TearDown();
        m_shell.reset();
        m_bus.reset();
    }

    ShellStandIn& Shell() { return *m_shell; }

    // The status line shows the last row while recording: once it shows `text`, Stop.
    void StopOnceTheStatusLineShows(const std::string& text) {
        ASSERT_TRUE(WaitForUi([&](const UiSnapshot& ui) {
            const Control* message = ui.Find(kMessage);
            return message != nullptr && message->text.find(text) != std::string::npos;
        })) << Describe();
        ASSERT_NO_FATAL_FAILURE(Press(kStop));
        ASSERT_TRUE(WaitForIdle()) << Describe();
    }

private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<ShellStandIn> m_shell;
};

TEST_F(GnomeStandInScenario, RecordsTheShellsPressesAsExactRowsButNotThoseOnItsOwnWindows) {
    ASSERT_NO_FATAL_FAILURE(StartOnGnome({}));
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_TRUE(WaitForRecording()) << Describe();
    const UiSnapshot recording = Snapshot();
    const Rect progress = ProgressOf(recording).frame;

    ASSERT_TRUE(Shell().EmitPress(1, 0, 0));
    ASSERT_TRUE(Shell().EmitPress(1, progress.CentreX(), progress.CentreY()));  // the program's own window
    ASSERT_TRUE(Shell().EmitPress(3, kScreenWidth - 1, kScreenHeight - 1));
    ASSERT_TRUE(Shell().EmitPress(2, 500, 500));  // the middle button is no click to record
    ASSERT_TRUE(Shell().EmitPress(1, 300, 200));
    // The status line shows the last row: the third click is in once it shows 300 and 200.
    ASSERT_NO_FATAL_FAILURE(StopOnceTheStatusLineShows("  300"));

    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 4u) << Describe();
    const std::vector<Row> expected = {ExpectedRow(1, "LeftClick ", 0, 0),
                                       ExpectedRow(2, "RightClick", kScreenWidth - 1, kScreenHeight - 1),
                                       ExpectedRow(3, "LeftClick ", 300, 200)};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        for (const size_t column : {0u, 2u, 3u, 4u}) {  // the time is the moment the stand-in was told
            EXPECT_EQ(rows[i].at(column), expected[i].at(column));
        }
    }
    const QStringList calls = Shell().Calls();
    EXPECT_TRUE(calls.contains("StartCapture")) << calls.join(", ").toStdString();
    EXPECT_TRUE(calls.contains("StopCapture")) << calls.join(", ").toStdString();
    // The extension's path says nothing (GTK's file dialog may talk about the private bus).
    EXPECT_EQ(App().Stderr().find("tappadoo:"), std::string::npos) << App().Stderr();
}

// A program that is not this Tappadoo (here the test itself) holding the program's bus name shuts nobody out.
TEST_F(GnomeStandInScenario, WithTheNameHeldByAnotherProgramItSaysWhoAndRecordsThroughTheShell) {
    QDBusConnection other{QString()};
    ASSERT_NO_FATAL_FAILURE(StartOnGnome({}, {}, [&] { other = OtherOwnerOfTheName(); }));
    const std::string said = App().Stderr();
    EXPECT_NE(said.find("tappadoo: org.tappadoo.Tappadoo is held by process " +
                        std::to_string(QCoreApplication::applicationPid()) + " ("),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("which is not this Tappadoo; Tappadoo records and plays clicks anyway."),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("only on X11 windows"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
    // Who holds the name is said in the window too, once, at the first Record; then it records as usual.
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kAppName, WindowNoticeOf(said), "OK", {"OK"}, "warning"));
    ASSERT_TRUE(WaitForRecording()) << Describe();
    ASSERT_TRUE(Shell().EmitPress(1, 300, 200));
    ASSERT_NO_FATAL_FAILURE(StopOnceTheStatusLineShows("  300"));
    ASSERT_EQ(Rows().size(), 2u) << Describe();
    EXPECT_TRUE(Shell().Calls().contains("StartCapture"));
    TearDown();
    QDBusConnection::disconnectFromBus(other.name());
}

// As mutter with xwayland-native-scaling at 125 % or 200 %: XWayland's root window (the X session's screen)
// has twice the stage's pixels. The program's windows are still left out of the shell's reports, which stay
// on their stage pixels.
TEST_F(GnomeStandInScenario, WhereXWaylandHasTwiceTheStagesPixelsItsOwnWindowsAreStillLeftOut) {
    constexpr int kStageWidth = kScreenWidth / 2;
    constexpr int kStageHeight = kScreenHeight / 2;
    ASSERT_NO_FATAL_FAILURE(
        StartOnGnome({}, {}, {}, QStringLiteral("0,0,%1,%2").arg(kStageWidth).arg(kStageHeight)));
    ASSERT_NO_FATAL_FAILURE(Press(kRecord));
    ASSERT_TRUE(WaitForRecording()) << Describe();
    const Rect progress = ProgressOf(Snapshot()).frame;  // root pixels
    // The progress window's centre and its corners in stage pixels, the pixel left of it and one below it.
    const int left = progress.x / 2;
    const int top = progress.y / 2;
    const int right = (progress.x + progress.width + 1) / 2;
    const int bottom = (progress.y + progress.height + 1) / 2;
    ASSERT_TRUE(Shell().EmitPress(1, progress.CentreX() / 2, progress.CentreY() / 2));
    ASSERT_TRUE(Shell().EmitPress(1, left, top));
    ASSERT_TRUE(Shell().EmitPress(1, right, bottom));
    ASSERT_TRUE(Shell().EmitPress(1, left - 1, top));
    ASSERT_TRUE(Shell().EmitPress(3, right, bottom + 1));
    ASSERT_TRUE(Shell().EmitPress(1, kStageWidth - 1, kStageHeight - 1));
    ASSERT_TRUE(Shell().EmitPress(1, 100, 77));
    ASSERT_TRUE(WaitForUi([](const UiSnapshot& ui) {
        const Control* message = ui.Find(kMessage);
        return message != nullptr && message->text.find("   77") != std::string::npos;
    })) << Describe();
    ASSERT_NO_FATAL_FAILURE(Press(kStop));
    ASSERT_TRUE(WaitForIdle()) << Describe();

    const std::vector<Row> rows = Rows();
    const std::vector<Row> expected = {ExpectedRow(1, "LeftClick ", left - 1, top),
                                       ExpectedRow(2, "RightClick", right, bottom + 1),
                                       ExpectedRow(3, "LeftClick ", kStageWidth - 1, kStageHeight - 1),
                                       ExpectedRow(4, "LeftClick ", 100, 77)};
    ASSERT_EQ(rows.size(), expected.size() + 1) << Describe();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        for (const size_t column : {0u, 2u, 3u, 4u}) {
            EXPECT_EQ(rows[i].at(column), expected[i].at(column));
        }
    }
}

TEST_F(GnomeStandInScenario, PlaysEachClickOntoItsStagePixelInOrderAndReleasesEveryButton) {
    // Clicks away from the centre (where the progress window shows), at the centres of their pixels.
    const std::vector<FileEvent> recording = {
        {0, NormalisedCentre(100, kScreenWidth), NormalisedCentre(200, kScreenHeight), 1'000'000},
        {1, NormalisedCentre(1500, kScreenWidth), NormalisedCentre(900, kScreenHeight), 2'000'000},
        {0, NormalisedCentre(1919, kScreenWidth), NormalisedCentre(0, kScreenHeight), 3'000'000},
        {2, 0, 0, 4'000'000},
    };
    const std::string path = WorkFile("gnome-play.me");
    ASSERT_TRUE(WriteFileBytes(path, EventFileBytes(recording)));
    ASSERT_NO_FATAL_FAILURE(StartOnGnome({}));
    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(path));
    ASSERT_TRUE(WaitForRowCount(static_cast<int>(recording.size())));
    ASSERT_TRUE(WaitForIdle());
    ASSERT_NO_FATAL_FAILURE(Press(kPlay));
    ASSERT_TRUE(WaitForIdle(8000)) << "no return to idle after the end marker: " << Describe();
    QStringList played;
    for (const QString& call : Shell().Calls()) {
        if (call.startsWith("MovePointer") || call.startsWith("PressButton")) {
            played << call;
        }
    }
    EXPECT_EQ(played, (QStringList{"MovePointer 100 200", "PressButton 1 true", "PressButton 1 false",
                                   "MovePointer 1500 900", "PressButton 3 true", "PressButton 3 false",
                                   "MovePointer 1919 0", "PressButton 1 true", "PressButton 1 false"}))
        << played.join(", ").toStdString();
    EXPECT_EQ(App().Stderr().find("tappadoo:"), std::string::npos) << App().Stderr();
}

TEST_F(GnomeStandInScenario, WithoutAUsableExtensionItStartsWithTheNoticeAndRecordsThroughXWayland) {
    const struct {
        const char* what;
        QStringList arguments;
        bool nameTaken;
        std::string said;
    } cases[] = {
        {"extension disabled",
         {"--no-extension", "--extension-state", "2"},
         false,
         "installed but not running"},
        {"extension of another version", {"--version", "2"}, false, "offers interface version 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDBusConnection other{QString()};
        ASSERT_NO_FATAL_FAILURE(StartOnGnome(c.arguments, {}, [&] {
            if (c.nameTaken) {
                other = OtherOwnerOfTheName();
            }
        }));
        const std::string said = App().Stderr();
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("only on X11 windows"), std::string::npos) << said;

        // The first Record shows the notice in the window; then the X11 path records real clicks on the X
        // server.
        ASSERT_NO_FATAL_FAILURE(Press(kRecord));
        ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(kAppName, WindowNoticeOf(said), "OK", {"OK"}, "warning"));
        ASSERT_TRUE(WaitForRecording()) << Describe();
        ASSERT_NO_FATAL_FAILURE(ClickSeen(200, 150));
        ASSERT_NO_FATAL_FAILURE(Press(kStop));
        ASSERT_TRUE(WaitForIdle()) << Describe();
        const std::vector<Row> rows = Rows();
        ASSERT_EQ(rows.size(), 2u) << Describe();
        EXPECT_EQ(rows[0].at(3), "  200");
        EXPECT_EQ(rows[0].at(4), "  150");
        EXPECT_FALSE(Shell().Calls().contains("StartCapture"));
        TearDown();
        if (other.isConnected()) {
            QDBusConnection::disconnectFromBus(other.name());
        }
    }
}

}  // namespace
}  // namespace e2e
