#pragma once
// The main window opened on fake platform services, driven the way a user and the window system would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fakes/FakePlatform.h"
#include "ui/ControlIds.h"
#include "ui/TappadooDlg.h"

namespace tappadoo::testing {

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the main window (creation and initialisation) unless a test set up something first.
    void Open();
    void Close();

    fakes::FakeWindow& Main() { return *fake.windows.main; }
    fakes::FakeWindow& Progress() { return *fake.windows.progress; }
    FakeListView& List() { return Main().List(IDC_EVENT_LIST); }
    std::vector<std::vector<std::wstring>> Rows();
    std::wstring Status() { return Progress().GetControlText(IDC_MESSAGE); }

    // A click report of the hook at a screen pixel.
    void HookClick(MessageId message, int x, int y);
    // Record, the given clicks 300 ms apart (left clicks), Stop.
    void RecordClicks(const std::vector<std::pair<int, int>>& pixels);
    // Pumps the UI thread until the worker waits for the clock (the time does not move).
    void Settle();
    // Runs the UI thread and the worker until the virtual time has moved on by `ticks`.
    void RunFor(Ticks ticks);
    void RunUntilIdle(Ticks limit);

    // Checks message box number `index` shown so far: its text, caption and buttons, and that it has no icon.
    void ExpectMessage(std::size_t index, const std::wstring& text, const std::wstring& caption,
                       MessageButtons buttons = MessageButtons::Ok);

    // The commands' enabled state, in the order Record, Play, Load, Save, Repeat, Interval.
    std::vector<bool> CommandsEnabled();

    // A file of the fake file system in the test's folder, holding `content` exactly.
    std::wstring WriteFile(const std::string& name, const std::string& content);

    fakes::FakePlatform fake;
    std::unique_ptr<CTappadooDlg> dlg;
    std::filesystem::path folder;  // of the fake file system
};

inline constexpr int kCommandIds[] = {IDC_RECORD, IDC_PLAY, IDC_LOAD, IDC_SAVE, IDC_REPEAT, IDC_INTERVAL};

}  // namespace tappadoo::testing
