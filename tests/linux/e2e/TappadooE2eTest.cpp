#include "TappadooE2eTest.h"

#include <cstdlib>

#include "FailureArtifacts.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooUi.h"
#include "Xdo.h"
#include "support/TestSession.h"

namespace e2e {

DesktopEnvironment::Paths DesktopEnvironment::s_paths;
std::unique_ptr<ClickObserver> DesktopEnvironment::s_observer;
std::unique_ptr<WorkFolder> DesktopEnvironment::s_folder;

DesktopEnvironment::DesktopEnvironment(Paths paths) {
    s_paths = std::move(paths);
}

void DesktopEnvironment::SetUp() {
    if (s_paths.ownServersOnly) {
        // Each test points its programs at a server it started; nothing may reach a display named from
        // outside.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        s_folder = std::make_unique<WorkFolder>();
        ASSERT_FALSE(s_folder->Path().empty()) << "no private folder could be made";
        return;
    }
    // Everything the tests start (the program, xdotool, the observer) works on the session's display, and
    // only there: never on the desktop of whoever runs the tests.
    ASSERT_FALSE(tappadoo::x11::testing::UseTestSessionDisplay(s_paths.session).empty())
        << "no X11 test session" << (s_paths.session.empty() ? "" : " named " + s_paths.session);
    unsetenv("WAYLAND_DISPLAY");
    setenv("XDG_SESSION_TYPE", "x11", 1);
    s_folder = std::make_unique<WorkFolder>();
    ASSERT_FALSE(s_folder->Path().empty()) << "no private folder could be made";
    s_observer = std::make_unique<ClickObserver>(TAPPADOO_X11_OBSERVER_PATH);
    ASSERT_TRUE(s_observer->Running()) << "the RECORD observer did not start: " << s_observer->Error();
    const CommandResult screen = RunCommand({"xdotool", "getdisplaygeometry"});
    ASSERT_EQ(screen.output, std::to_string(kScreenWidth) + " " + std::to_string(kScreenHeight) + "\n")
        << "the scenarios are written for a " << kScreenWidth << " x " << kScreenHeight << " screen";
}

void DesktopEnvironment::TearDown() {
    s_observer.reset();
    s_folder.reset();
}

TappadooProcess::TappadooProcess(const std::vector<std::string>& arguments, const Environment& environment) {
    m_socket = m_folder.File("agent.sock");
    m_stderr = m_folder.File("stderr.txt");
    Environment programEnvironment = environment;
    programEnvironment.set.emplace("LD_PRELOAD", DesktopEnvironment::Given().agent);
    programEnvironment.set.emplace("TAPPADOO_UI_AGENT_SOCKET", m_socket);
    // Qt's own strings (file dialogs, standard buttons) in English unless a test asks for another language.
    programEnvironment.set.emplace("LC_ALL", "C.UTF-8");
    programEnvironment.set.emplace("LANG", "C.UTF-8");
    // A runtime folder of its own, as a desktop session gives every program (Qt warns without one).
    programEnvironment.set.emplace("XDG_RUNTIME_DIR", m_folder.Path());
    std::vector<std::string> argv = {DesktopEnvironment::Given().program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string line = "start:";
    for (const std::string& argument : argv) {
        line += " " + argument;
    }
    Log(line);
    m_process = std::make_unique<Subprocess>(argv, programEnvironment, m_folder.File("stdout.txt"), m_stderr);
}

TappadooProcess::~TappadooProcess() {
    m_process->Stop();
    const std::string errors = ReadFileBytes(m_stderr).value_or("");
    Log("program: " + m_process->Status() + (errors.empty() ? "" : ", stderr:\n" + errors));
}

std::string TappadooProcess::Stderr() const {
    return ReadFileBytes(m_stderr).value_or("");
}

std::optional<UiSnapshot> TappadooProcess::Snapshot() {
    if (m_process->HasExited()) {
        return std::nullopt;
    }
    std::optional<UiSnapshot> snapshot = FetchUiSnapshot(m_socket);
    if (snapshot) {
        FailureArtifacts::RememberSnapshot(snapshot->json);
    }
    return snapshot;
}

void TappadooE2eTest::TearDown() {
    if (m_app) {
        Log("teardown: " + Describe());
        m_app.reset();
    }
}

void TappadooE2eTest::LaunchTappadoo(const std::vector<std::string>& arguments,
                                     const Environment& environment) {
    // Out of the way of the windows, which open centred, and of the tray in the top right corner.
    ASSERT_TRUE(XdoMove(kScreenWidth - 1, kScreenHeight - 1));
    Observer().Clear();
    m_app = std::make_unique<TappadooProcess>(arguments, environment);
    ASSERT_TRUE(m_app->Process().Started()) << "tappadoo could not be started";
}

void TappadooE2eTest::StartTappadoo(const std::vector<std::string>& arguments,
                                    const Environment& environment) {
    ASSERT_NO_FATAL_FAILURE(LaunchTappadoo(arguments, environment));
    const bool shown =
        WaitForSettled([](const UiSnapshot& ui) { return ui.WindowWith(kRecord); }, false, kStartTimeoutMs)
            .has_value();
    ASSERT_TRUE(shown) << "no main window; program " << m_app->Process().Status()
                       << ", stderr: " << ReadFileBytes(m_app->StderrPath()).value_or("");
    Log("start: " + Describe());
}

UiSnapshot TappadooE2eTest::Snapshot() {
    std::optional<UiSnapshot> ui = m_app ? m_app->Snapshot() : std::nullopt;
    if (!ui) {
        ADD_FAILURE() << "the test agent did not answer; program "
                      << (m_app ? m_app->Process().Status() : "not started");
        return {};
    }
    return *ui;
}

const Window& TappadooE2eTest::MainOf(const UiSnapshot& ui) {
    static const Window none;
    const Window* main = ui.WindowWith(kRecord);
    return main != nullptr ? *main : none;
}

const Window& TappadooE2eTest::ProgressOf(const UiSnapshot& ui) {
    static const Window none;
    const Window* progress = ui.WindowWith(kStop);
    return progress != nullptr ? *progress : none;
}

std::vector<Row> TappadooE2eTest::Rows() {
    const UiSnapshot ui = Snapshot();
    const Control* list = ui.Find(kEventList);
    return list != nullptr ? list->rows : std::vector<Row>{};
}

bool TappadooE2eTest::WaitForRowCount(int count, double timeoutMs) {
    int seen = -1;
    const bool reached = WaitForUi(
        [&](const UiSnapshot& ui) {
            const Control* list = ui.Find(kEventList);
            seen = list != nullptr ? list->rowCount : -1;
            return seen == count;
        },
        timeoutMs);
    Log("rows: " + std::to_string(seen) + (reached ? "" : ", expected " + std::to_string(count)));
    return reached;
}

std::string TappadooE2eTest::TextOf(const std::string& controlName) {
    const UiSnapshot ui = Snapshot();
    const Control* control = ui.Find(controlName);
    return control != nullptr ? control->text : "<no " + controlName + ">";
}

std::string TappadooE2eTest::CommandStates(const UiSnapshot& ui) {
    std::string states;
    for (const std::string& name : kCommands) {
        const Control* control = ui.Find(name);
        states += control == nullptr ? '?' : control->enabled ? '1' : '0';
    }
    return states;
}

std::string TappadooE2eTest::Describe() {
    if (!m_app) {
        return "no program";
    }
    const std::optional<UiSnapshot> ui = m_app->Snapshot();
    if (!ui) {
        return "no answer from the program (" + m_app->Process().Status() + ")";
    }
    const Window& main = MainOf(*ui);
    const Window& progress = ProgressOf(*ui);
    const Control* list = ui->Find(kEventList);
    const Control* count = ui->Find(kPlayCount);
    const Control* label = ui->Find(kLabel);
    const Control* message = ui->Find(kMessage);
    std::string modal = "none";
    if (const Window* active = ui->ActiveModal()) {
        modal = active->className + " \"" + active->title + "\"";
    }
    return std::string("main ") + (main.visible ? "shown" : "hidden") + " at " + ToString(main.frame) +
           ", commands " + CommandStates(*ui) + ", count \"" + (count ? count->text : "?") + "\", progress " +
           (progress.visible ? "shown" : "hidden") + " at " + ToString(progress.frame) + " \"" +
           progress.title + "\" / \"" + (label ? label->text : "?") + "\" / \"" +
           (message ? message->text : "?") + "\", rows " + std::to_string(list ? list->rowCount : -1) +
           ", modal " + modal;
}

bool TappadooE2eTest::IsIdle(const UiSnapshot& ui) {
    return MainOf(ui).visible && !ProgressOf(ui).visible && CommandStates(ui) == "111111" &&
           ui.ActiveModal() == nullptr;
}

bool TappadooE2eTest::IsRecording(const UiSnapshot& ui) {
    const Window& progress = ProgressOf(ui);
    const Control* label = ui.Find(kLabel);
    return !MainOf(ui).visible && progress.visible && progress.title == "Recording" && label != nullptr &&
           label->text == "Get Event" && CommandStates(ui) == "000000";
}

bool TappadooE2eTest::IsPlaying(const UiSnapshot& ui, bool mainShown) {
    const Window& progress = ProgressOf(ui);
    const Control* label = ui.Find(kLabel);
    return MainOf(ui).visible == mainShown && progress.visible && progress.title == "Playing" &&
           label != nullptr && label->text == "Next Event" && CommandStates(ui) == "000000";
}

bool TappadooE2eTest::WaitForIdle(double timeoutMs) {
    const bool reached = WaitForUi([this](const UiSnapshot& ui) { return IsIdle(ui); }, timeoutMs);
    Log((reached ? "idle: " : "not idle: ") + Describe());
    return reached;
}

bool TappadooE2eTest::WaitForRecording(double timeoutMs) {
    const bool reached = WaitForUi([this](const UiSnapshot& ui) { return IsRecording(ui); }, timeoutMs);
    Log((reached ? "recording: " : "not recording: ") + Describe());
    return reached;
}

bool TappadooE2eTest::WaitForPlaying(bool mainShown, double timeoutMs) {
    const bool reached = WaitForUi([&](const UiSnapshot& ui) { return IsPlaying(ui, mainShown); }, timeoutMs);
    Log((reached ? "playing: " : "not playing: ") + Describe());
    return reached;
}

std::optional<Window> TappadooE2eTest::WaitForSettled(
    const std::function<const Window*(const UiSnapshot&)>& pick, bool mustBeActive, double timeoutMs) {
    // Qt shows a window before the window manager has placed it: wait until the window manager has framed
    // it and it stays where it is from one look to the next, or a click aimed at it goes astray.
    std::optional<Window> found;
    std::optional<Rect> lastFrame;
    const bool settled = WaitForUi(
        [&](const UiSnapshot& ui) {
            const Window* window = pick(ui);
            const bool framed =
                window != nullptr && window->frameMargins.size() == 4 && window->frameMargins[1] > 0;
            if (window == nullptr || !window->visible || !framed || (mustBeActive && !window->active)) {
                lastFrame.reset();
                return false;
            }
            const bool still = lastFrame == window->frame;
            lastFrame = window->frame;
            found = *window;
            return still;
        },
        timeoutMs);
    return settled ? found : std::nullopt;
}

std::optional<Window> TappadooE2eTest::WaitForWindow(const std::string& className, double timeoutMs) {
    // A dialog takes the focus: a click on it before then could reach the window under it.
    const std::optional<Window> found = WaitForSettled(
        [&](const UiSnapshot& ui) {
            const std::vector<const Window*> windows = ui.VisibleOfClass(className);
            return windows.empty() ? nullptr : windows.front();
        },
        /*mustBeActive=*/true, timeoutMs);
    Log(found ? "window: " + className + " \"" + found->title + "\" at " + ToString(found->frame)
              : "no window " + className);
    return found;
}

bool TappadooE2eTest::WaitForNoWindow(const std::string& className, double timeoutMs) {
    return WaitForUi([&](const UiSnapshot& ui) { return ui.VisibleOfClass(className).empty(); }, timeoutMs);
}

void TappadooE2eTest::Press(const std::string& controlName) {
    const UiSnapshot ui = Snapshot();
    const Control* control = ui.Find(controlName);
    ASSERT_NE(control, nullptr) << "no control " << controlName;
    ASSERT_TRUE(control->visible && control->enabled)
        << controlName << " is " << (control->visible ? "" : "not ") << "shown and "
        << (control->enabled ? "" : "not ") << "enabled";
    Log("press: " + controlName + " \"" + control->text + "\"");
    ASSERT_TRUE(XdoClick(control->rect.CentreX(), control->rect.CentreY()));
}

void TappadooE2eTest::ClickCloseBox(const Window& window) {
    // openbox puts the close box rightmost in the title bar, as wide as the bar is high.
    ASSERT_EQ(window.frameMargins.size(), 4u);
    const int titleHeight = window.frameMargins[1];
    ASSERT_GT(titleHeight, 0) << "the window has no title bar";
    const int x = window.frame.x + window.frame.width - window.frameMargins[2] - titleHeight / 2;
    const int y = window.frame.y + titleHeight / 2;
    Log("close box of \"" + window.title + "\" at " + std::to_string(x) + "," + std::to_string(y));
    ASSERT_NO_FATAL_FAILURE(ClickSeen(x, y));
}

void TappadooE2eTest::ClickSeen(int x, int y, int button) {
    constexpr int kAttempts = 3;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const size_t pressesBefore = Observer().PressCount();
        ASSERT_TRUE(XdoClick(x, y, button));
        if (Observer().WaitForPress(x, y, button, pressesBefore, 1000)) {
            return;
        }
        Log("the click did not land on " + std::to_string(x) + "," + std::to_string(y) + "; again");
    }
    FAIL() << "a click on " << x << "," << y << " never landed there";
}

void TappadooE2eTest::SetRepeat(const std::string& interval) {
    const Control* repeat = Snapshot().Find(kRepeat);
    ASSERT_NE(repeat, nullptr);
    if (!repeat->checked) {
        ASSERT_NO_FATAL_FAILURE(Press(kRepeat));
        ASSERT_TRUE(WaitForUi([](const UiSnapshot& ui) { return ui.Find(kRepeat)->checked; }))
            << "Repeat did not become checked";
    }
    // Into the field, everything in it selected and deleted, then the new text typed.
    ASSERT_NO_FATAL_FAILURE(Press(kInterval));
    ASSERT_TRUE(XdoKeys({"ctrl+a", "BackSpace"}));
    if (!interval.empty()) {
        ASSERT_TRUE(XdoType(interval));
    }
    ASSERT_TRUE(WaitUntil([&] { return TextOf(kInterval) == interval; }, kStateTimeoutMs))
        << "Interval shows \"" << TextOf(kInterval) << "\" instead of \"" << interval << "\"";
}

namespace {

// Button texts without their keyboard mnemonic ("&OK" shows as "OK").
std::string ShownText(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

}  // namespace

void TappadooE2eTest::ExpectMessageBox(const std::string& caption, const std::string& text,
                                       const std::string& answer, const std::vector<std::string>& buttons,
                                       const std::string& icon) {
    const std::optional<Window> box = WaitForWindow("QMessageBox");
    ASSERT_TRUE(box.has_value()) << "no message box captioned " << caption << "; " << Describe();
    ASSERT_TRUE(box->messageBox.has_value());
    Log("message box: \"" + box->title + "\": \"" + box->messageBox->text + "\"");
    EXPECT_EQ(box->title, caption);
    EXPECT_EQ(box->messageBox->text, text);
    EXPECT_EQ(box->messageBox->icon, icon);
    EXPECT_TRUE(box->modal);
    std::vector<std::string> shown;
    const DialogButton* target = nullptr;
    for (const DialogButton& button : box->messageBox->buttons) {
        shown.push_back(ShownText(button.text));
        if (ShownText(button.text) == answer) {
            target = &button;
        }
    }
    EXPECT_EQ(shown, buttons);
    ASSERT_NE(target, nullptr) << "the box has no button " << answer;
    ASSERT_TRUE(XdoClick(target->rect.CentreX(), target->rect.CentreY()));
    ASSERT_TRUE(WaitForNoWindow("QMessageBox")) << "the message box stayed open";
}

void TappadooE2eTest::EnterFileName(const std::string& title, const std::string& path) {
    const std::optional<Window> dialog = WaitForWindow("QFileDialog");
    ASSERT_TRUE(dialog.has_value()) << "no file dialog; " << Describe();
    ASSERT_TRUE(dialog->fileDialog.has_value());
    EXPECT_EQ(dialog->title, title);
    const Rect field = dialog->fileDialog->fileNameRect;
    ASSERT_TRUE(XdoClick(field.CentreX(), field.CentreY()));
    ASSERT_TRUE(XdoKeys({"ctrl+a", "BackSpace"}));
    ASSERT_TRUE(XdoType(path));
    std::string typed;
    ASSERT_TRUE(WaitForUi([&](const UiSnapshot& ui) {
        const std::vector<const Window*> dialogs = ui.VisibleOfClass("QFileDialog");
        typed = dialogs.empty() ? "<no dialog>" : dialogs.front()->fileDialog->fileName;
        return typed == path;
    })) << "the name field shows \""
        << typed << "\"";
    ASSERT_TRUE(XdoKeys({"Return"}));
}

void TappadooE2eTest::LoadThroughDialog(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(Press(kLoad));
    ASSERT_NO_FATAL_FAILURE(EnterFileName(kOpenTitle, path));
    ASSERT_TRUE(WaitForNoWindow("QFileDialog")) << "the open-file dialog stayed open";
}

void TappadooE2eTest::SaveThroughDialog(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(Press(kSave));
    ASSERT_NO_FATAL_FAILURE(EnterFileName(kSaveTitle, path));
}

void TappadooE2eTest::StartWithRecording(const std::string& fileName, const std::vector<FileEvent>& events) {
    const std::string path = WorkFile(fileName);
    ASSERT_TRUE(WriteFileBytes(path, EventFileBytes(events)));
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(path));
    ASSERT_TRUE(WaitForRowCount(static_cast<int>(events.size())));
    ASSERT_TRUE(WaitForIdle());
}

std::string TappadooE2eTest::RowText(const Row& row) {
    std::string text;
    for (size_t i = 0; i < row.size(); ++i) {
        text += (i == 0 ? "" : "   ") + row[i];
    }
    return text;
}

}  // namespace e2e
