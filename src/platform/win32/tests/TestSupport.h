#pragma once
// Helpers for the front end's tests: a message pump with a time limit, a plain host window that records the
// messages it receives, and a dialog handler that logs what the window system calls.
#include "platform/win32/Win32Api.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// Logs each call of the window system as a short text ("create", "init", "command 2", "proc 1" for
// WM_APP + 1, "show", "hide", "destroy"); the hooks let a test act at each step.
class RecordingHandler : public IDialogHandler {
public:
    std::vector<std::string> log;
    IWindow* window = nullptr;  // from OnCreate until OnDestroy
    bool acceptCreate = true;

    std::function<void(IWindow&)> onCreate;
    std::function<void(IWindow&)> onInit;
    std::function<bool(int)> onCommand;                                          // unset: not handled
    std::function<std::optional<LParam>(MessageId, WParam, LParam)> windowProc;  // unset: default
    std::function<PreTranslate(MessageId, WParam, LParam)> preTranslate;         // unset: Default
    std::function<void(IWindow&)> onDestroy;

    bool OnCreate(IWindow& created) override;
    void OnInitDialog() override;
    bool OnCommand(int controlId) override;
    std::optional<LParam> WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    PreTranslate PreTranslateMessage(MessageId message, WParam wParam, LParam lParam) override;
    void OnShowWindow(bool show) override;
    void OnDestroy() override;

    // The log without the show and hide entries, whose number depends on the window manager.
    std::vector<std::string> Steps() const;
};

}  // namespace tappadoo::win32::test
