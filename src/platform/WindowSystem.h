#pragma once
// Creation and running of the program's dialogs. The front end builds them from its templates and
// translates native events into calls of the handler.
#include <memory>
#include <optional>

#include "platform/Messages.h"
#include "platform/Window.h"

namespace tappadoo {

// Template ids of the two dialogs.
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDD_PROGRESS = 130;

// What a front end does with a message it is about to dispatch.
enum class PreTranslate {
    Default,                  // normal dialog processing (dialog keys included)
    DispatchWithoutDialogKeys,// deliver as an ordinary message, no dialog-key handling
    Swallow,                  // drop the message
};

class IDialogHandler {
public:
    virtual ~IDialogHandler() = default;

    // Window creation. `window` stays valid until OnDestroy returns. False makes creation fail.
    virtual bool OnCreate(IWindow& window) = 0;
    // Dialog initialisation, after the controls exist.
    virtual void OnInitDialog() = 0;
    // A push button or check box was clicked (BN_CLICKED). Returns false when the front end should apply its
    // default handling (IDOK/IDCANCEL end a modal dialog).
    virtual bool OnCommand(int controlId) = 0;
    // Any message the dialog's window receives that the front end does not handle itself, including the
    // program's private messages. nullopt means "default processing".
    virtual std::optional<LParam> WindowProc(MessageId message, WParam wParam, LParam lParam) = 0;
    // A queued message of this dialog's thread, before it is dispatched.
    virtual PreTranslate PreTranslateMessage(MessageId message, WParam wParam, LParam lParam) = 0;
    // The window is being shown or hidden.
    virtual void OnShowWindow(bool show) = 0;
    // The window is being destroyed; the window object is still valid during the call.
    virtual void OnDestroy() = 0;
};

class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;

    // Creates the dialog from its template with no parent, runs it modally and returns when it ends. The dialog
    // is shown once OnInitDialog has returned, as its template is visible (also if OnInitDialog hid it).
    virtual int RunModal(int templateId, IDialogHandler& handler) = 0;
    // Creates a modeless dialog owned by `owner`, hidden unless its template says visible. Returns null when
    // the window cannot be created. The returned object is the one the handler's OnCreate received; destroying
    // it destroys the window (and calls the handler's OnDestroy).
    virtual std::unique_ptr<IWindow> CreateModeless(int templateId, IDialogHandler& handler,
                                                    IWindow& owner) = 0;
};

}  // namespace tappadoo
