#pragma once
// The fixture of the end-to-end scenarios: a Tappadoo.exe of the test's own, the driver's click observer and
// a private folder for event files, and the steps a user takes (press, read, answer dialogs), each waiting
// for the state it leads to instead of sleeping.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClickObserver.h"
#include "EventFileLines.h"
#include "Files.h"
#include "RemoteListView.h"
#include "TappadooProcess.h"

namespace e2e {

inline constexpr DWORD kStateTimeoutMs = 5000;

// Lives for the whole program: the low-level hook and the work folder are set up once.
class DesktopEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    static ClickObserver& Observer() { return *s_observer; }
    static WorkFolder& Folder() { return *s_folder; }

private:
    static std::unique_ptr<ClickObserver> s_observer;
    static std::unique_ptr<WorkFolder> s_folder;
};

class TappadooE2eTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the program and waits for its main window; parks the pointer away from where things happen.
    void StartTappadoo(const std::wstring& arguments = L"");
    TappadooProcess& App() { return *m_app; }
    ClickObserver& Observer() { return DesktopEnvironment::Observer(); }
    std::wstring WorkFile(const std::wstring& name) { return DesktopEnvironment::Folder().File(name); }

    // What the user sees.
    std::vector<ListRow> Rows();
    bool WaitForRowCount(int count, DWORD timeoutMs = kStateTimeoutMs);
    std::wstring MainText(int id) { return TextOfControl(m_app->MainControl(id)); }
    std::wstring ProgressText(int id) { return TextOfControl(m_app->ProgressControl(id)); }
    // Enabled states of Record, Play, Load, Save, Repeat and Interval, as "111111" or "000000".
    std::string CommandStates();
    // A one-line summary of both windows, for the log and for failure messages.
    std::string Describe();

    bool IsIdle();
    bool IsRecording();
    bool IsPlaying(bool mainShown = false);
    bool WaitForIdle(DWORD timeoutMs = kStateTimeoutMs);
    bool WaitForRecording(DWORD timeoutMs = kStateTimeoutMs);
    bool WaitForPlaying(bool mainShown = false, DWORD timeoutMs = kStateTimeoutMs);

    // Steps.
    void Press(int id);                            // a button of the main window
    void PressStop();                              // Stop in the progress window
    void SetRepeat(const std::wstring& interval);  // checks Repeat and types the interval
    HWND WaitForDialog(const std::wstring& caption, HWND except = nullptr);
    // Expects a message box with this caption and text, and answers it.
    void ExpectMessageBox(const std::wstring& caption, const std::wstring& text, int answer = IDOK);
    // Load and Save through their file dialogs, typing `path`.
    void LoadThroughDialog(const std::wstring& path);
    // Writes `events` to a work file, starts the program and loads the file through the dialog.
    void StartWithRecording(const std::wstring& fileName, const std::vector<FileEvent>& events);
    // Save returns the file dialog, which stays open while the program asks about overwriting.
    void SaveThroughDialog(const std::wstring& path, HWND* dialog = nullptr);

    // The text the progress window shows for a row: the five cells, three spaces apart.
    static std::wstring RowText(const ListRow& row);

private:
    static std::wstring TextOfControl(HWND control);

    std::unique_ptr<TappadooProcess> m_app;
};

}  // namespace e2e
