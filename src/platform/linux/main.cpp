// tappadoo for Linux: the Qt front end with the X11 click hook, mouse input and screen, or on GNOME's Wayland
// session those of the program's GNOME Shell extension, or on KDE Plasma's Wayland session KWin's own parts
// and fake input, handed to the core.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QRect>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/TappadooApp.h"
#include "platform/linux/AppResources.h"
#include "platform/linux/BrokenPipes.h"
#include "platform/linux/HookOrigin.h"
#include "platform/linux/ProgramArguments.h"
#include "platform/linux/QtFileDialogs.h"
#include "platform/linux/QtMessageBox.h"
#include "platform/linux/QtTrayIcon.h"
#include "platform/linux/QtUiThread.h"
#include "platform/linux/QtWindowSystem.h"
#include "platform/linux/ScopedHookStop.h"
#include "platform/linux/StartupChecks.h"
#include "platform/linux/WindowsCommandLine.h"
#include "platform/linux/gnome/GnomeInputPath.h"
#include "platform/linux/kde/KWinParts.h"
#include "platform/linux/kde/KdeClickHook.h"
#include "platform/linux/kde-input/FakeInputMouse.h"
#include "platform/linux/kde-input/FakeInputProbe.h"
#include "platform/linux/realtime/RealtimePlaybackInput.h"
#include "platform/linux/x11/DisplayConnection.h"
#include "platform/linux/x11/PrimaryMonitor.h"
#include "platform/linux/x11/X11ClickHook.h"
#include "platform/linux/x11/X11MouseInput.h"
#include "platform/linux/x11/X11Screen.h"
#include "platform/portable/SteadyClock.h"
#include "platform/posix/PosixFileSystem.h"

namespace {

std::wstring Wide(const std::string& text) {
    return QString::fromLocal8Bit(text).toStdWString();
}

std::vector<std::wstring> Wide(const std::vector<std::string>& texts) {
    std::vector<std::wstring> wide;
    for (const std::string& text : texts) {
        wide.push_back(Wide(text));
    }
    return wide;
}

tappadoo::qt::DevicePoint PrimaryMonitorCorner() {
    const auto monitor = tappadoo::x11::QueryPrimaryMonitor();
    return monitor ? tappadoo::qt::DevicePoint{monitor->x, monitor->y} : tappadoo::qt::DevicePoint{};
}

void Say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Qt's X11 platform says "The X11 connection broke" and calls exit() when the X server goes; on the way out
// Qt 6.8 prints two more lines about the capture's threads. The program says its own one line instead and
// ends at once with 1, before any destructor runs.
QtMessageHandler g_qtMessageHandler = nullptr;
void EndWhenTheDisplayBreaks(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("The X11 connection broke"))) {
        const std::string line = tappadoo::qt::DisplayLostMessage(std::getenv("DISPLAY")) + "\n";
        if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
            // Nobody is left to tell.
        }
        ::_exit(1);
    }
    g_qtMessageHandler(type, context, message);
}

// KWin's click capture on a KDE Wayland session when its effect is there; otherwise null, with the notice
// said (recording then goes through XWayland's RECORD). KWin's script calls the owner of the program's bus
// name, so the name is claimed first; another Tappadoo holding it keeps its clicks.
std::unique_ptr<tappadoo::kde::KdeClickHook> OpenKdeHook(QDBusConnection bus) {
    if (!bus.isConnected()) {
        Say(tappadoo::qt::KdeCaptureNotice("no session bus: " + bus.lastError().message().toStdString()));
        return nullptr;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claim = bus.interface()->registerService(
        QStringLiteral("org.tappadoo.Tappadoo"), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!claim.isValid() || claim.value() != QDBusConnectionInterface::ServiceRegistered) {
        Say(tappadoo::qt::KdeCaptureNotice(
            claim.isValid() ? "another Tappadoo is running and owns org.tappadoo.Tappadoo"
                            : "the bus name org.tappadoo.Tappadoo cannot be claimed: " +
                                  claim.error().message().toStdString()));
        return nullptr;
    }
    const std::string missing = tappadoo::kde::ProbeKWinCapture(bus);
    if (!missing.empty()) {
        Say(tappadoo::qt::KdeCaptureNotice(missing));
        return nullptr;
    }
    // KWin's global space and XWayland's root window share their logical pixels.
    return std::make_unique<tappadoo::kde::KdeClickHook>(
        bus,
        [] {
            const auto monitor = tappadoo::x11::QueryPrimaryMonitor();
            return monitor ? QRect(monitor->x, monitor->y, monitor->width, monitor->height) : QRect();
        },
        Say);
}

// KWin's fake input on a KDE Wayland session when KWin offers it to this program; otherwise null, with the
// notice said (playback then goes through XWayland's XTEST).
std::unique_ptr<tappadoo::kde::FakeInputMouse> OpenKdeMouse() {
    const tappadoo::kde::FakeInputOffer offer = tappadoo::kde::ProbeFakeInput();
    if (!offer.offered) {
        Say(tappadoo::qt::KdeFakeInputNotice(offer.reason));
        return nullptr;
    }
    // XWayland's root window and KWin's global space share their logical pixels.
    return std::make_unique<tappadoo::kde::FakeInputMouse>(
        [] {
            const auto monitor = tappadoo::x11::QueryPrimaryMonitor();
            return monitor
                       ? tappadoo::kde::MonitorRect{monitor->x, monitor->y, monitor->width, monitor->height}
                       : tappadoo::kde::MonitorRect{};
        },
        Say);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tappadoo;
    // Taken before Qt removes its own options from argv: the program sees what it was started with.
    const qt::ProgramArguments arguments = qt::ReadProgramArguments({argv, argv + argc});
    if (arguments.action != qt::ProgramArguments::Action::Run) {
        return qt::AnswerOnTerminal(arguments);
    }
    const std::wstring commandLine = qt::WindowsCommandLine(Wide(arguments.passedOn));
    qt::IgnoreBrokenPipes();

    const bool wayland =
        qt::IsWaylandSession(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
    // GNOME's extension is asked once the application exists (its bus needs it); it says its own notice.
    const bool gnome = wayland && qt::IsGnomeDesktop(std::getenv("XDG_CURRENT_DESKTOP"));
    const bool kde = wayland && !gnome && qt::IsKdeDesktop(std::getenv("XDG_CURRENT_DESKTOP"));
    if (wayland) {
        // The program's windows stay on XWayland: the own-window filter and the X11 path need them there.
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (!gnome && !kde) {
            Say(qt::WaylandNotice());
        }
    }
    g_qtMessageHandler = qInstallMessageHandler(EndWhenTheDisplayBreaks);
    // Qt aborts when it cannot reach the display; say it plainly instead.
    if (!x11::OpenDisplayConnection({})) {
        Say(qt::NoDisplayMessage(std::getenv("DISPLAY")));
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tappadoo"));
    // The program ends when its main window's run ends; the main window hides while recording or playing.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own texts (file dialogs, its questions) in the user's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }
    const QIcon icon = qt::LoadAppIcon();
    QApplication::setWindowIcon(icon);
    std::string error;
    std::optional<qt::ResourceScript> templates = qt::LoadDialogTemplates(&error);
    if (!templates) {
        Say("tappadoo: the dialog templates cannot be read: " + error);
        return 1;
    }

    x11::X11ClickHook x11Hook;
    x11::X11MouseInput x11Mouse;
    x11::X11Screen x11Screen;
    const std::unique_ptr<gnome::GnomeInputPath> gnomePath =
        gnome ? gnome::OpenGnomeInputPath(QDBusConnection::sessionBus(), Say) : nullptr;
    const std::unique_ptr<kde::KdeClickHook> kdeHook = kde ? OpenKdeHook(QDBusConnection::sessionBus()) : nullptr;
    IClickHook& clickHook = gnomePath ? static_cast<IClickHook&>(gnomePath->hook)
                            : kdeHook ? static_cast<IClickHook&>(*kdeHook)
                                      : x11Hook;
    const std::unique_ptr<kde::FakeInputMouse> kdeMouse = kde ? OpenKdeMouse() : nullptr;
    IMouseInput& clickInput = gnomePath  ? static_cast<IMouseInput&>(gnomePath->mouse)
                              : kdeMouse ? static_cast<IMouseInput&>(*kdeMouse)
                                         : x11Mouse;
    realtime::RealtimePlaybackInput mouse(clickInput);
    IScreen& screen = gnomePath ? static_cast<IScreen&>(gnomePath->screen) : x11Screen;
    // XWayland's root window and the shell's stage share their coordinates, so the program's X11 windows are
    // compared with the shell's reports from the shell's primary monitor.
    qt::HookOrigin hook(clickHook, [&gnomePath] {
        if (!gnomePath) {
            return PrimaryMonitorCorner();
        }
        const gnome::Monitor primary = gnomePath->screen.PrimaryMonitor();
        return qt::DevicePoint{primary.x, primary.y};
    });
    SteadyClock clock;
    qt::QtUiThread uiThread;
    qt::QtMessageBox messageBox;
    qt::QtFileDialogs fileDialogs;
    qt::QtTrayIcon tray(icon);
    qt::QtWindowSystem windows(std::move(*templates), icon, [&hook] { return hook.Origin(); });
    posix::PosixFileSystem files;

    Platform platform{windows, messageBox, fileDialogs, tray, screen, hook, mouse, clock, uiThread, files};
    CTappadooApp program(platform);
    // Closing while recording leaves the capture running; it must end before the closed main window's object
    // goes with the program and the window system, also when an exception ends this scope.
    const qt::ScopedHookStop stopCaptureFirst(clickHook);
    program.InitInstance(commandLine.c_str(), Wide(arguments.openFile));
    return 0;
}
