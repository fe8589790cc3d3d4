#pragma once
// One dialog of the program, built from its template: it turns Qt's events into calls of the core's handler
// (clicks, keys, the close box, posted messages) and serves the core's calls on the window and its controls.
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "platform/WindowSystem.h"
#include "platform/linux/qt/QtListView.h"
#include "platform/linux/qt/QueuedCalls.h"
#include "platform/linux/qt/ResourceScript.h"

class QEventLoop;
class QKeyEvent;

namespace tappadoo::qt {

class QtWindowSystem;

class QtDialogWindow final : public IWindow {
public:
    enum class Kind { Modal, Modeless };

    QtDialogWindow(QtWindowSystem& system, IDialogHandler& handler, Kind kind);
    // Destroys the window if it still exists.
    ~QtDialogWindow() override;
    QtDialogWindow(const QtDialogWindow&) = delete;
    QtDialogWindow& operator=(const QtDialogWindow&) = delete;

    // Creates the window from `dialog`, owned by `owner` (may be null), runs the handler's creation and
    // initialisation and shows the window if the template is visible. False when the handler refused the
    // creation; the window is gone then.
    bool Create(const DialogTemplate& dialog, QtDialogWindow* owner);
    // Calls the handler's OnDestroy (the window still complete), then deletes the window.
    void Destroy();

    QWidget* Widget() const { return m_widget; }
    // A modal dialog has ended (IDOK or IDCANCEL that the handler left to the default handling).
    bool HasEnded() const { return m_ended; }
    int Result() const { return m_result; }
    // The loop that runs a modal dialog; ending the dialog ends it.
    void SetModalLoop(QEventLoop* loop) { m_loop = loop; }

    // IWindow
    void Show() override;
    void Hide() override;
    bool IsVisible() const override;
    ScreenRect GetWindowRect() const override;
    void SetCaption(const std::wstring& text) override;
    void SetTopmost() override;
    void SetAppIcon() override;
    void PostToWindow(MessageId message, WParam wParam, LParam lParam) override;
    void EnableControl(int controlId, bool enable) override;
    void SetControlText(int controlId, const std::wstring& text) override;
    std::wstring GetControlText(int controlId) const override;
    bool IsControlChecked(int controlId) const override;
    IListView& GetListView(int controlId) override;

    // --- from the window's events ---
    void OnCloseRequested();
    // A key pressed in the window, before any control sees it. True: the key is used up.
    bool OnKeyPress(const QKeyEvent& event);
    void OnWidgetDestroyed();

private:
    void OnClicked(int controlId);
    void Deliver(MessageId message, WParam wParam, LParam lParam);
    void SetVisible(bool visible);
    void PlaceOnScreen(const DialogTemplate& dialog, QtDialogWindow* owner);
    void FocusFirstTabStop();
    void DetachHandler();
    void End(int result);
    QWidget* Control(int controlId) const;

    QtWindowSystem& m_system;
    IDialogHandler& m_handler;
    const Kind m_kind;
    QWidget* m_widget = nullptr;
    std::unique_ptr<QObject> m_keyFilter;
    std::map<int, QWidget*> m_controls;
    std::vector<QWidget*> m_tabStops;  // in tab order
    std::map<int, std::unique_ptr<QtListView>> m_listViews;
    QueuedCalls m_messages;          // PostToWindow from any thread
    bool m_handlerAttached = false;  // from OnCreate until OnDestroy
    bool m_ended = false;
    int m_result = -1;
    QEventLoop* m_loop = nullptr;
};

// The widget of a dialog window of this front end, or null (for null or another kind of window).
QWidget* WidgetOf(const IWindow* window);

}  // namespace tappadoo::qt
