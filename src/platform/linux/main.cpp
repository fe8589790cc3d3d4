// tappadoo for Linux: the Qt front end and the input path the session gets (session/ChooseInputPath.h),
// handed to the core.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TappadooApp.h"
#include "eventfile/FileSystemPath.h"
#include "platform/linux/coordinates/HookOrigin.h"
#include "platform/linux/qt/AppResources.h"
#include "platform/linux/qt/BrokenPipes.h"
#include "platform/linux/qt/ProgramArguments.h"
#include "platform/linux/qt/QtFileDialogs.h"
#include "platform/linux/qt/QtMessageBox.h"
#include "platform/linux/qt/QtTrayIcon.h"
#include "platform/linux/qt/QtUiThread.h"
#include "platform/linux/qt/QtWindowSystem.h"
#include "platform/linux/qt/ScopedHookStop.h"
#include "platform/linux/qt/WindowsCommandLine.h"
#include "platform/linux/realtime/RealtimePlaybackInput.h"
#include "platform/linux/session/ChooseInputPath.h"
#include "platform/linux/session/DisplayLoss.h"
#include "platform/linux/session/Say.h"
#include "platform/portable/SteadyClock.h"
#include "platform/posix/PosixFileSystem.h"

namespace {

// Arguments are bytes, and any of them may be a file name: they take the text file names have, so that a
// name that is not UTF-8 reaches the file system unchanged.
std::vector<std::wstring> Wide(const std::vector<std::string>& texts) {
    std::vector<std::wstring> wide;
    for (const std::string& text : texts) {
        wide.push_back(tappadoo::FileNameText(text));
    }
    return wide;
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

    const std::optional<session::Session> desktopSession = session::PrepareSession(session::SayOnStderr);
    if (!desktopSession) {
        return 1;
    }
    session::EndOnceWhenTheDisplayBreaks();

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
        session::SayOnStderr("tappadoo: the dialog templates cannot be read: " + error);
        return 1;
    }

    const session::OpenedInputPath opened = session::OpenInputPath(*desktopSession, session::SayOnStderr);
    const std::unique_ptr<session::InputPath>& input = opened.path;
    IClickHook& clickHook = *input->Hook();
    realtime::RealtimePlaybackInput mouse(*input->Mouse());
    qt::HookOrigin hook(
        clickHook, [&input] { return input->HookOrigin(); },
        [&input] { return input->RootPixelsPerHookPixel(); });
    SteadyClock clock;
    qt::QtUiThread uiThread;
    qt::QtMessageBox messageBox;
    qt::QtFileDialogs fileDialogs;
    qt::QtTrayIcon tray(icon);
    qt::QtWindowSystem windows(
        std::move(*templates), icon, [&hook] { return hook.Origin(); },
        [&hook] { return hook.RootPixelsPerHookPixel(); });
    posix::PosixFileSystem files;

    Platform platform{windows,
                      messageBox,
                      fileDialogs,
                      tray,
                      *input->Screen(),
                      hook,
                      mouse,
                      clock,
                      uiThread,
                      files,
                      QString::fromStdString(opened.notice).toStdWString()};
    CTappadooApp program(platform);
    // Closing while recording leaves the capture running; it must end before the closed main window's object
    // goes with the program and the window system, also when an exception ends this scope.
    const qt::ScopedHookStop stopCaptureFirst(clickHook);
    program.InitInstance(commandLine.c_str(), FileNameText(arguments.openFile));
    return 0;
}
