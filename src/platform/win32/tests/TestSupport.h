#pragma once
// Helpers for the front end's tests: a message pump with a time limit, a plain host window that records the
// messages it receives, and a dialog handler that logs what the window system calls.
#include "platform/win32/Win32Api.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/RecordingDialogHandler.h"
#include "platform/WindowSystem.h"

namespace tappadoo::win32::test {

// Runs the calling thread's messages until `done` holds or `timeout` has passed; returns done().
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
// Runs the calling thread's messages for `duration`.
void PumpFor(std::chrono::milliseconds duration);

struct ReceivedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A hidden top-level window; keeps every message from WM_USER on that reaches it.
class HostWindow {
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND Handle() const { return m_window; }
    const std::vector<ReceivedMessage>& Received() const { return m_received; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    std::vector<ReceivedMessage> m_received;
};

// The shared recording handler, logging only the tests' own messages (from WM_APP, as "proc 1" for
// WM_APP + 1) and the program's private messages: dialogs also receive system messages from the WM_USER
// range (DM_GETDEFID and others), which are left out of the log.
class RecordingHandler : public fakes::RecordingDialogHandler {
public:
    RecordingHandler();
};

}  // namespace tappadoo::win32::test
