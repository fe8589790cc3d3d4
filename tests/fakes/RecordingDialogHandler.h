#pragma once
// A dialog handler for the front ends' window-system tests: it logs each call of the window system as a
// short text ("create", "init", "command 2", "proc 32769", "show", "hide", "destroy"); the hooks let a test
// act at each step.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/WindowSystem.h"

namespace tappadoo::fakes {

class RecordingDialogHandler : public IDialogHandler {
public:
    std::vector<std::string> log;
    IWindow* window = nullptr;  // from OnCreate until OnDestroy
    bool acceptCreate = true;
    // Whether the window was visible at each OnShowWindow, in order.
    std::vector<bool> visibleAtShowCalls;
    // The log entry of a message that reaches WindowProc, or none to leave it out; unset: "proc <number>".
    std::function<std::optional<std::string>(MessageId)> messageName;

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

}  // namespace tappadoo::fakes
