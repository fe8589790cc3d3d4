#pragma once
// Helpers for the front end's tests: an event pump with a time limit, a fixture with the program's dialog
// templates and a window system for them, and an answerer for modal dialogs.
#include <gtest/gtest.h>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "EventPump.h"
#include "fakes/RecordingDialogHandler.h"
#include "platform/linux/qt/QtDialogWindow.h"
#include "platform/linux/qt/QtWindowSystem.h"
#include "platform/linux/qt/ResourceScript.h"

namespace tappadoo::qt::test {

using fakes::RecordingDialogHandler;

// Private messages of the tests.
inline constexpr MessageId kStep1 = 0x8001;
inline constexpr MessageId kStep2 = 0x8002;

// The program's dialog templates and a window system for them, its primary monitor at m_primaryOrigin.
class WindowSystemFixture : public testing::Test {
protected:
    void SetUp() override;
    // A window of template `templateId` with no owner, kept in the test's hands (no modal run).
    std::unique_ptr<QtDialogWindow> Open(int templateId, RecordingDialogHandler& handler);

    ResourceScript m_script;
    DevicePoint m_primaryOrigin{};
    std::unique_ptr<QtWindowSystem> m_system;
};

// Both windows of the program built from their templates, the progress window owned by the main one, with
// handlers that only record.
class BothWindowsFixture : public WindowSystemFixture {
protected:
    void SetUp() override;

    RecordingDialogHandler m_mainHandler;
    RecordingDialogHandler m_progressHandler;
    std::unique_ptr<QtDialogWindow> m_main;
    std::unique_ptr<QtDialogWindow> m_progress;
};

// Answers the next modal widget that opens (a message box or a file dialog): a timer started before the
// action that opens it finds it and calls `answer` with it, once.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget&)> answer);
    bool Answered() const { return m_answered; }

private:
    QTimer m_timer;
    std::function<void(QWidget&)> m_answer;
    bool m_answered = false;
};

}  // namespace tappadoo::qt::test
