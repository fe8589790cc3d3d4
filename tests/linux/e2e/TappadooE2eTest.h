#pragma once
// The fixture of the end-to-end scenarios: a `tappadoo` of the test's own with the test agent loaded, the
// click observer and a private folder for event files, and the steps a user takes (clicks on buttons, keys,
// typing into fields and file dialogs), each waiting for the state it leads to instead of sleeping.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClickObserver.h"
#include "EventFileLines.h"
#include "Files.h"
#include "Poll.h"
#include "Subprocess.h"
#include "UiSnapshot.h"

namespace e2e {

inline constexpr double kStateTimeoutMs = 5000;
inline constexpr double kStartTimeoutMs = 10000;
inline constexpr double kExitTimeoutMs = 5000;

// What the test program was given on its command line, and what lives for all of its tests.
class DesktopEnvironment : public ::testing::Environment {
public:
    struct Paths {
        std::string program;  // tappadoo
        std::string agent;    // the test agent, preloaded into it
        std::string session;  // the name of the X11 test session (scripts/x11/session.sh); empty: the first
        std::string data;     // fixture files
        // The tests start X servers of their own and never touch the session's: no observer is started
        // there (its RECORD context would count on a display that other tests change).
        bool ownServersOnly = false;
    };
    explicit DesktopEnvironment(Paths paths);
    void SetUp() override;
    void TearDown() override;

    static const Paths& Given() { return s_paths; }
    static ClickObserver& Observer() { return *s_observer; }
    static WorkFolder& Folder() { return *s_folder; }

private:
    static Paths s_paths;
    static std::unique_ptr<ClickObserver> s_observer;
    static std::unique_ptr<WorkFolder> s_folder;
};

// The program under test with its agent.
class TappadooProcess {
public:
    TappadooProcess(const std::vector<std::string>& arguments, const Environment& environment);
    ~TappadooProcess();

    Subprocess& Process() { return *m_process; }
    const std::string& StderrPath() const { return m_stderr; }
    std::string Stderr() const;
    // The program's state now; nothing if the agent does not answer (not started yet, or ended).
    std::optional<UiSnapshot> Snapshot();

private:
    WorkFolder m_folder;  // the agent's socket and the program's output
    std::string m_socket;
    std::string m_stderr;
    std::unique_ptr<Subprocess> m_process;
};

class TappadooE2eTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the program and waits until its main window is shown.
    void StartTappadoo(const std::vector<std::string>& arguments = {}, const Environment& environment = {});
    // Starts the program without waiting for anything (a message at start comes before the main window).
    void LaunchTappadoo(const std::vector<std::string>& arguments, const Environment& environment = {});
    TappadooProcess& App() { return *m_app; }
    ClickObserver& Observer() { return DesktopEnvironment::Observer(); }
    std::string WorkFile(const std::string& name) { return DesktopEnvironment::Folder().File(name); }

    // What the user sees. Snapshot() fails the test when the agent does not answer.
    UiSnapshot Snapshot();
    static const Window& MainOf(const UiSnapshot& ui);
    static const Window& ProgressOf(const UiSnapshot& ui);
    std::vector<Row> Rows();
    bool WaitForRowCount(int count, double timeoutMs = kStateTimeoutMs);
    std::string TextOf(const std::string& controlName);
    // Enabled states of Record, Play, Load, Save, Repeat and Interval, as "111111" or "000000".
    static std::string CommandStates(const UiSnapshot& ui);
    // A one-line summary of both windows, for the log and for failure messages.
    std::string Describe();

    // Whether a snapshot satisfies `condition` within `timeoutMs` (each look is a fresh snapshot).
    template <typename Condition>
    bool WaitForUi(Condition condition, double timeoutMs = kStateTimeoutMs) {
        return WaitUntil(
            [&] {
                const std::optional<UiSnapshot> ui = m_app->Snapshot();
                return ui && condition(*ui);
            },
            timeoutMs);
    }
    // Whether, for the whole of `periodMs`, the program kept answering and no snapshot satisfied `condition`.
    template <typename Condition>
    bool UiNeverShows(Condition condition, double periodMs) {
        return StaysFalse(
            [&] {
                const std::optional<UiSnapshot> ui = m_app->Snapshot();
                return !ui || condition(*ui);
            },
            periodMs);
    }
    // Whether every window of the class (a message box, a file dialog) is gone within the timeout.
    bool WaitForNoWindow(const std::string& className, double timeoutMs = kStateTimeoutMs);

    bool IsIdle(const UiSnapshot& ui);
    bool IsRecording(const UiSnapshot& ui);
    bool IsPlaying(const UiSnapshot& ui, bool mainShown = false);
    bool WaitForIdle(double timeoutMs = kStateTimeoutMs);
    bool WaitForRecording(double timeoutMs = kStateTimeoutMs);
    bool WaitForPlaying(bool mainShown = false, double timeoutMs = kStateTimeoutMs);
    // The window `pick` chooses, once it is shown, framed by the window manager and in place (and active).
    std::optional<Window> WaitForSettled(const std::function<const Window*(const UiSnapshot&)>& pick,
                                         bool mustBeActive, double timeoutMs = kStateTimeoutMs);
    // The first visible window of a class (a message box, a file dialog), once it is active and in place.
    std::optional<Window> WaitForWindow(const std::string& className, double timeoutMs = kStateTimeoutMs);

    // Steps, all real input.
    // A click that the observer sees land on (x, y). While the program plays, its pointer moves can come
    // between xdotool's move and press and take the press elsewhere: then it is clicked again.
    void ClickSeen(int x, int y, int button = 1);
    // A click on the close box in the window manager's title bar of `window`.
    void ClickCloseBox(const Window& window);
    void Press(const std::string& controlName);   // a button of a shown window, clicked at its centre
    void SetRepeat(const std::string& interval);  // checks Repeat and types the interval
    // Expects a message box with this caption and text (and exactly these buttons and this icon), and clicks
    // `answer`.
    void ExpectMessageBox(const std::string& caption, const std::string& text,
                          const std::string& answer = "OK", const std::vector<std::string>& buttons = {"OK"},
                          const std::string& icon = "none");
    // Load and Save through their file dialogs, typing `path` into the name field and clicking the accept
    // button. The dialog's own checks may keep it open (a missing file, a file to overwrite).
    void LoadThroughDialog(const std::string& path);
    void SaveThroughDialog(const std::string& path);
    void EnterFileName(const std::string& title, const std::string& path);
    // Writes `events` to a work file, starts the program and loads the file through the dialog.
    void StartWithRecording(const std::string& fileName, const std::vector<FileEvent>& events);

    // The text the progress window shows for a row: the five cells, three spaces apart.
    static std::string RowText(const Row& row);

private:
    std::unique_ptr<TappadooProcess> m_app;
};

}  // namespace e2e
