// tappadoo for Linux: the Qt front end with the X11 click hook, mouse input and screen, handed to the core.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/TappadooApp.h"
#include "platform/linux/AppResources.h"
#include "platform/linux/BrokenPipes.h"
#include "platform/linux/HookOrigin.h"
#include "platform/linux/QtFileDialogs.h"
#include "platform/linux/QtMessageBox.h"
#include "platform/linux/QtTrayIcon.h"
#include "platform/linux/QtUiThread.h"
#include "platform/linux/QtWindowSystem.h"
#include "platform/linux/ScopedHookStop.h"
#include "platform/linux/StartupChecks.h"
#include "platform/linux/WindowsCommandLine.h"
#include "platform/linux/x11/DisplayConnection.h"
#include "platform/linux/x11/PrimaryMonitor.h"
#include "platform/linux/x11/X11ClickHook.h"
#include "platform/linux/x11/X11MouseInput.h"
#include "platform/linux/x11/X11Screen.h"
#include "platform/portable/SteadyClock.h"
#include "platform/posix/PosixFileSystem.h"

namespace {

std::vector<std::wstring> Arguments(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdWString());
    }
    return arguments;
}

tappadoo::qt::DevicePoint PrimaryMonitorCorner() {
    const auto monitor = tappadoo::x11::QueryPrimaryMonitor();
    return monitor ? tappadoo::qt::DevicePoint{monitor->x, monitor->y} : tappadoo::qt::DevicePoint{};
}

void Say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tappadoo;
    // Taken before Qt removes its own options from argv: the program sees what it was started with.
    const std::wstring commandLine = qt::WindowsCommandLine(Arguments(argc, argv));
    qt::IgnoreBrokenPipes();

    if (qt::IsWaylandSession(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"))) {
        // Clicks are captured and played on the X server: the windows must live there too.
        qputenv("QT_QPA_PLATFORM", "xcb");
        Say(qt::WaylandNotice());
    }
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

    x11::X11ClickHook clickHook;
    qt::HookOrigin hook(clickHook, PrimaryMonitorCorner);
    x11::X11MouseInput mouse;
    x11::X11Screen screen;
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
    program.InitInstance(commandLine.c_str());
    return 0;
}
