// The client side of the GNOME Shell extension's interface, against the stand-in on a private bus: what the
// probe concludes, click reports and their coordinates, playback calls, refusal, and the shell or the bus
// going away.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "PrivateBus.h"
#include "platform/linux/gnome/GnomeClickHook.h"
#include "platform/linux/gnome/GnomeMouseInput.h"
#include "platform/linux/gnome/GnomeScreen.h"
#include "platform/linux/gnome/ShellProbe.h"

namespace tappadoo::gnome {
namespace {

using test::PrivateBus;
using test::ProcessEventsFor;
using test::ProcessEventsUntil;
using test::ShellStandIn;

struct Report {
    MessageId message;
    std::intptr_t x;
    std::intptr_t y;
    bool onUiThread;
};

// Keeps what is posted to it and from which thread.
class ReportWindow final : public IWindow {
public:
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    ScreenRect GetWindowRect() const override { return {}; }
    void SetCaption(const std::wstring&) override {}
    void SetTopmost() override {}
    void SetAppIcon() override {}
    void PostToWindow(MessageId message, WParam wParam, LParam lParam) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back({message, static_cast<std::intptr_t>(wParam), static_cast<std::intptr_t>(lParam),
                             QThread::currentThread() == QCoreApplication::instance()->thread()});
    }
    void EnableControl(int, bool) override {}
    void SetControlText(int, const std::wstring&) override {}
    std::wstring GetControlText(int) const override { return {}; }
    bool IsControlChecked(int) const override { return false; }
    IListView& GetListView(int) override { std::abort(); }  // the hook never asks for one

    std::vector<Report> Reports() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Report> m_reports;
};

// Lines said on standard error, kept instead.
struct SaidLines {
    std::mutex mutex;
    std::vector<std::string> lines;
    session::SayLine Sink() {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        };
    }
    std::vector<std::string> Get() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
};

bool Claim(QDBusConnection& connection) {
    return connection.interface()->registerService(QString::fromLatin1(kProgramBusName)).value() ==
           QDBusConnectionInterface::ServiceRegistered;
}

class ShellClientTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_bus.Running()) << "dbus-daemon did not start";
        m_program = m_bus.Connect(QStringLiteral("program"));
        ASSERT_TRUE(m_program.isConnected());
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(m_program.name()); }

    // The stand-in with a primary monitor right of and below the stage's corner, so offsets show.
    std::unique_ptr<ShellStandIn> StartShell(QStringList arguments = {}) {
        arguments << QStringLiteral("--monitor") << QStringLiteral("100,50,1280,800");
        auto shell = std::make_unique<ShellStandIn>(m_bus, arguments);
        EXPECT_TRUE(shell->Running());
        return shell;
    }

    PrivateBus m_bus;
    QDBusConnection m_program{QString()};
};

TEST_F(ShellClientTest, ProbeTellsWhichPathAndWhy) {
    const struct {
        const char* what;
        bool shell;
        QStringList arguments;
        bool nameTakenBefore;
        ShellPath expected;
        unsigned int version;
    } cases[] = {
        {"extension of this version", true, {}, false, ShellPath::Ready, 0},
        {"extension of another version", true, {"--version", "2"}, false, ShellPath::OtherVersion, 2},
        {"extension not known to the shell", true, {"--no-extension"}, false, ShellPath::NotInstalled, 0},
        {"extension disabled",
         true,
         {"--no-extension", "--extension-state", "2"},
         false,
         ShellPath::NotEnabled,
         0},
        {"no gnome-shell on the bus", false, {}, false, ShellPath::NoShell, 0},
        {"the user has not allowed the program yet",
         true,
         {"--exe-name", "tappadoo"},
         false,
         ShellPath::Ready,
         0},
        {"another Tappadoo owns the name", true, {}, true, ShellPath::NameTaken, 0},
        {"a program that is not a Tappadoo owns the name",
         true,
         {"--hold-program-name"},
         false,
         ShellPath::Ready,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ShellStandIn> shell = c.shell ? StartShell(c.arguments) : nullptr;
        QDBusConnection other = m_bus.Connect(QStringLiteral("other"));
        if (c.nameTakenBefore) {
            ASSERT_TRUE(Claim(other));
        }
        QDBusConnection program = m_bus.Connect(QStringLiteral("program"));
        ShellBus bus(program);
        const ProbeResult result = ProbeShellExtension(bus);
        EXPECT_EQ(result.path, c.expected) << result.detail;
        EXPECT_EQ(result.version, c.version);
        // The monitor comes once the user has allowed the program.
        const bool heldByTheShell = c.arguments.contains("--hold-program-name");
        EXPECT_EQ(result.primaryKnown,
                  (c.arguments.isEmpty() || heldByTheShell) && c.expected == ShellPath::Ready);
        // Who holds the name, when it is not this Tappadoo: the stand-in's process and executable.
        EXPECT_EQ(result.nameHeldBy.find("shell_stand_in)") != std::string::npos, heldByTheShell)
            << result.nameHeldBy;
        if (result.primaryKnown) {
            EXPECT_EQ(result.primary.x, 100);
            EXPECT_EQ(result.primary.y, 50);
            EXPECT_EQ(result.primary.width, 1280);
            EXPECT_EQ(result.primary.height, 800);
        }
        if (c.expected == ShellPath::Refused) {
            EXPECT_NE(result.detail.find("AccessDenied"), std::string::npos) << result.detail;
        }
        QDBusConnection::disconnectFromBus(program.name());
        QDBusConnection::disconnectFromBus(other.name());
    }
}

TEST_F(ShellClientTest, PressesArriveOnTheUiThreadRelativeToThePrimaryMonitor) {
    auto shell = StartShell();
    ASSERT_TRUE(Claim(m_program));
    SaidLines said;
    GnomeClickHook hook(ShellBus(m_program), said.Sink());
    ReportWindow window;
    ASSERT_NE(hook.HookStart(window, 0), 0);

    const struct {
        uint button;
        int x;
        int y;
        MessageId message;
        std::intptr_t reportedX;
        std::intptr_t reportedY;
    } presses[] = {
        {1, 110, 60, WM_HOOK_LCLICK, 10, 10},
        {3, 1379, 849, WM_HOOK_RCLICK, 1279, 799},
        {1, 0, 0, WM_HOOK_LCLICK, -100, -50},  // a monitor left of and above the primary one
        {1, 100, 50, WM_HOOK_LCLICK, 0, 0},
    };
    for (const auto& p : presses) {
        ASSERT_TRUE(shell->EmitPress(p.button, p.x, p.y));
    }
    ASSERT_TRUE(shell->EmitPress(2, 5, 5));  // the middle button is not a click the program records
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Reports().size() >= std::size(presses); }));
    ProcessEventsFor(100);
    const std::vector<Report> reports = window.Reports();
    ASSERT_EQ(reports.size(), std::size(presses));
    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].message, presses[i].message);
        EXPECT_EQ(reports[i].x, presses[i].reportedX);
        EXPECT_EQ(reports[i].y, presses[i].reportedY);
        EXPECT_TRUE(reports[i].onUiThread);
    }
    EXPECT_TRUE(said.Get().empty());
}

TEST_F(ShellClientTest, NoReportAfterStopAndAStartAgainWorks) {
    auto shell = StartShell();
    ASSERT_TRUE(Claim(m_program));
    GnomeClickHook hook{ShellBus(m_program)};
    ReportWindow first;
    ReportWindow second;
    ASSERT_NE(hook.HookStart(first, 0), 0);
    ASSERT_NE(hook.HookStart(second, 0), 0);  // while running: only where reports go changes
    ASSERT_TRUE(shell->EmitPress(1, 200, 200));
    ASSERT_TRUE(ProcessEventsUntil([&] { return second.Reports().size() == 1; }));
    EXPECT_TRUE(first.Reports().empty());

    hook.HookStop();
    // A press the shell sends after the stop anyway (it crossed the stop on the bus) is dropped.
    ASSERT_TRUE(shell->EmitPressTo(m_program.baseService(), 1, 300, 300));
    ProcessEventsFor(200);
    EXPECT_EQ(second.Reports().size(), 1u);
    EXPECT_EQ(shell->Calls(), (QStringList{"GetPrimaryMonitor", "StartCapture", "StopCapture"}));

    ASSERT_NE(hook.HookStart(first, 0), 0);
    ASSERT_TRUE(shell->EmitPress(3, 150, 150));
    ASSERT_TRUE(ProcessEventsUntil([&] { return first.Reports().size() == 1; }));
    EXPECT_EQ(first.Reports()[0].message, WM_HOOK_RCLICK);
}

TEST_F(ShellClientTest, StartFailsWithTheReasonWhenTheExtensionCannotCapture) {
    const struct {
        const char* what;
        QStringList arguments;
        bool claim;
        const char* reason;
    } cases[] = {
        {"the user did not allow the program", {"--exe-name", "another-program"}, true, "AccessDenied"},
        {"the extension is not there", {"--no-extension"}, true, "org.freedesktop.DBus.Error.Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto shell = StartShell(c.arguments);
        QDBusConnection program = m_bus.Connect(QStringLiteral("program"));
        if (c.claim) {
            ASSERT_TRUE(Claim(program));
        }
        SaidLines said;
        GnomeClickHook hook(ShellBus(program), said.Sink());
        ReportWindow window;
        EXPECT_EQ(hook.HookStart(window, 0), 0);
        const std::vector<std::string> lines = said.Get();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("cannot record clicks"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        QDBusConnection::disconnectFromBus(program.name());
    }
}

TEST_F(ShellClientTest, ShellLeavingAndComingBackWhileRecordingIsSaidAndCaptureResumes) {
    auto shell = StartShell();
    ASSERT_TRUE(Claim(m_program));
    SaidLines said;
    GnomeClickHook hook(ShellBus(m_program), said.Sink());
    ReportWindow window;
    ASSERT_NE(hook.HookStart(window, 0), 0);

    shell->Kill();
    ASSERT_TRUE(ProcessEventsUntil([&] { return said.Get().size() == 1; }));
    EXPECT_NE(said.Get()[0].find("has left the session bus while recording"), std::string::npos);

    shell = StartShell();
    ASSERT_TRUE(ProcessEventsUntil([&] { return said.Get().size() == 2; }));
    EXPECT_NE(said.Get()[1].find("clicks are recorded again"), std::string::npos) << said.Get()[1];
    ASSERT_TRUE(shell->EmitPress(1, 101, 52));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Reports().size() == 1; }));
    EXPECT_EQ(window.Reports()[0].x, 1);
    EXPECT_EQ(window.Reports()[0].y, 2);
    hook.HookStop();
}

TEST_F(ShellClientTest, BusDroppingWhileRecordingNeitherHangsNorCrashes) {
    auto shell = StartShell();
    ASSERT_TRUE(Claim(m_program));
    SaidLines said;
    auto hook = std::make_unique<GnomeClickHook>(ShellBus(m_program), said.Sink());
    ReportWindow window;
    ASSERT_NE(hook->HookStart(window, 0), 0);
    m_bus.Kill();
    ProcessEventsFor(200);
    hook->HookStop();
    ASSERT_EQ(said.Get().size(), 1u);
    EXPECT_NE(said.Get()[0].find("session bus connection was lost while recording"), std::string::npos)
        << said.Get()[0];
    EXPECT_EQ(hook->HookStart(window, 0), 0);
    ASSERT_FALSE(said.Get().empty());
    EXPECT_NE(said.Get().back().find("cannot record clicks"), std::string::npos) << said.Get().back();
    hook.reset();
    EXPECT_TRUE(window.Reports().empty());
}

// One playback on its own thread, as the playback worker runs it.
void PlayOnWorker(GnomeMouseInput& mouse, const std::function<void()>& events) {
    std::thread worker([&] {
        mouse.BeginPlayback();
        events();
        mouse.EndPlayback();
    });
    worker.join();
}

TEST_F(ShellClientTest, PlaybackMovesOntoStagePixelsAndReleasesHeldButtonsAndThePointerAtTheEnd) {
    auto shell = StartShell();
    ASSERT_TRUE(Claim(m_program));
    SaidLines said;
    GnomeMouseInput mouse(ShellBus(m_program), said.Sink());
    PlayOnWorker(mouse, [&] {
        mouse.Send(kMouseMoveAbsolute, 0, 0);
        mouse.Send(kMouseLeftDown, 0, 0);
        mouse.Send(kMouseLeftUp, 0, 0);
        mouse.Send(kMouseMoveAbsolute, 65535, 65535);
        mouse.Send(kMouseRightDown, 0, 0);
        mouse.Send(kMouseMoveAbsolute | kMouseLeftDown, 32768, 32768);  // the move first, then the button
        // stopped here: both buttons are still down
    });
    EXPECT_EQ(shell->Calls(),
              (QStringList{"GetVersion", "GetPrimaryMonitor", "MovePointer 100 50", "PressButton 1 true",
                           "PressButton 1 false", "MovePointer 1379 849", "PressButton 3 true",
                           "MovePointer 740 450", "PressButton 1 true", "PressButton 1 false",
                           "PressButton 3 false", "StopInput"}));
    EXPECT_TRUE(said.Get().empty());
}

// A press answered after the call's time-out fails the playback, but the shell has carried it out: the button
// is down until a release comes, right after the failure, not only at the end of a playback that may go on
// for minutes.
TEST_F(ShellClientTest, APressAnsweredTooLateIsReleasedAtOnce) {
    auto shell = StartShell({"--late-press", "1500"});
    ASSERT_TRUE(Claim(m_program));
    SaidLines said;
    GnomeMouseInput mouse(ShellBus(m_program), said.Sink());
    std::string beforeTheEnd;
    std::thread worker([&] {
        mouse.BeginPlayback();
        mouse.Send(kMouseMoveAbsolute, 0, 0);
        mouse.Send(kMouseLeftDown, 0, 0);
        mouse.Send(kMouseLeftUp, 0, 0);
        mouse.Send(kMouseRightDown, 0, 0);
        beforeTheEnd = shell->Calls().join(", ").toStdString();
        mouse.EndPlayback();
    });
    worker.join();
    const std::string played =
        "GetVersion, GetPrimaryMonitor, MovePointer 100 50, PressButton 1 true, PressButton 1 false";
    EXPECT_EQ(beforeTheEnd, played);
    // The end of the playback presses nothing more; it only lets the shell's virtual pointer go.
    EXPECT_EQ(shell->Calls().join(", ").toStdString(), played + ", StopInput");
    ASSERT_EQ(said.Get().size(), 1u);
    EXPECT_NE(said.Get()[0].find("org.freedesktop.DBus.Error.NoReply"), std::string::npos) << said.Get()[0];
}

TEST_F(ShellClientTest, PlaybackWithoutAWorkingExtensionSaysSoOncePerPlayback) {
    const struct {
        const char* what;
        QStringList arguments;
        bool claim;
        const char* reason;
    } cases[] = {
        {"extension missing", {"--no-extension"}, true, "org.freedesktop.DBus.Error.Unknown"},
        {"another interface version", {"--version", "7"}, true, "version 7"},
        {"not allowed by the user", {"--exe-name", "another-program"}, true, "AccessDenied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto shell = StartShell(c.arguments);
        QDBusConnection program = m_bus.Connect(QStringLiteral("program"));
        if (c.claim) {
            ASSERT_TRUE(Claim(program));
        }
        SaidLines said;
        GnomeMouseInput mouse(ShellBus(program), said.Sink());
        for (int playback = 1; playback <= 2; ++playback) {
            PlayOnWorker(mouse, [&] {
                mouse.Send(kMouseMoveAbsolute, 100, 100);
                mouse.Send(kMouseLeftDown, 0, 0);
                mouse.Send(kMouseLeftUp, 0, 0);
            });
            const std::vector<std::string> lines = said.Get();
            ASSERT_EQ(lines.size(), static_cast<std::size_t>(playback));
            EXPECT_NE(lines.back().find("cannot play clicks"), std::string::npos) << lines.back();
            EXPECT_NE(lines.back().find(c.reason), std::string::npos) << lines.back();
        }
        for (const QString& call : shell->Calls()) {
            EXPECT_FALSE(call.startsWith("MovePointer") || call.startsWith("PressButton"))
                << call.toStdString();
        }
        QDBusConnection::disconnectFromBus(program.name());
    }
}

TEST_F(ShellClientTest, PlaybackAfterTheBusDroppedReturnsAndSaysSo) {
    auto shell = StartShell();
    ASSERT_TRUE(Claim(m_program));
    SaidLines said;
    GnomeMouseInput mouse(ShellBus(m_program), said.Sink());
    m_bus.Kill();
    ProcessEventsFor(100);
    PlayOnWorker(mouse, [&] {
        mouse.Send(kMouseMoveAbsolute, 100, 100);
        mouse.Send(kMouseLeftDown, 0, 0);
    });
    ASSERT_EQ(said.Get().size(), 1u);
    EXPECT_NE(said.Get()[0].find("cannot play clicks"), std::string::npos);
}

TEST_F(ShellClientTest, ScreenSizeFollowsTheShellAndKeepsTheLastWhileItIsAway) {
    ASSERT_TRUE(Claim(m_program));
    GnomeScreen screen(ShellBus(m_program), Monitor{0, 0, 640, 480});
    EXPECT_EQ(screen.PrimaryScreenSize().width, 640);  // no shell yet: the size found at start
    auto shell = StartShell();
    EXPECT_EQ(screen.PrimaryScreenSize().width, 1280);
    EXPECT_EQ(screen.PrimaryScreenSize().height, 800);
    EXPECT_EQ(screen.PrimaryMonitor().x, 100);
    shell->Kill();
    EXPECT_EQ(screen.PrimaryScreenSize().width, 1280);
    EXPECT_EQ(screen.PrimaryScreenSize().height, 800);
}

}  // namespace
}  // namespace tappadoo::gnome
