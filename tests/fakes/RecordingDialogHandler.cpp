#include "fakes/RecordingDialogHandler.h"

#include <algorithm>
#include <iterator>

namespace tappadoo::fakes {

bool RecordingDialogHandler::OnCreate(IWindow& created) {
    window = &created;
    log.emplace_back("create");
    if (onCreate) {
        onCreate(created);
    }
    return acceptCreate;
}

void RecordingDialogHandler::OnInitDialog() {
    log.emplace_back("init");
    if (onInit) {
        onInit(*window);
    }
}

bool RecordingDialogHandler::OnCommand(int controlId) {
    log.push_back("command " + std::to_string(controlId));
    return onCommand ? onCommand(controlId) : false;
}

std::optional<LParam> RecordingDialogHandler::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    if (const auto name = messageName ? messageName(message) : "proc " + std::to_string(message)) {
        log.push_back(*name);
    }
    return windowProc ? windowProc(message, wParam, lParam) : std::nullopt;
}

PreTranslate RecordingDialogHandler::PreTranslateMessage(MessageId message, WParam wParam, LParam lParam) {
    return preTranslate ? preTranslate(message, wParam, lParam) : PreTranslate::Default;
}

void RecordingDialogHandler::OnShowWindow(bool show) {
    log.emplace_back(show ? "show" : "hide");
    visibleAtShowCalls.push_back(window != nullptr && window->IsVisible());
}

void RecordingDialogHandler::OnDestroy() {
    log.emplace_back("destroy");
    if (onDestroy) {
        onDestroy(*window);
    }
    window = nullptr;
}

std::vector<std::string> RecordingDialogHandler::Steps() const {
    std::vector<std::string> steps;
    std::copy_if(log.begin(), log.end(), std::back_inserter(steps),
                 [](const std::string& entry) { return entry != "show" && entry != "hide"; });
    return steps;
}

}  // namespace tappadoo::fakes
