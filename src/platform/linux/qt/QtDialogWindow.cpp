#include "platform/linux/qt/QtDialogWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "platform/linux/qt/DialogBuilder.h"
#include "platform/linux/qt/DialogFont.h"
#include "platform/linux/qt/QtWindowSystem.h"
#include "platform/linux/qt/ServerFrame.h"
#include "platform/linux/qt/VirtualKeys.h"
#include "ui/ControlIds.h"

namespace tappadoo::qt {

namespace {

// The id of the controls nobody addresses (IDC_STATIC).
constexpr int kUnaddressedId = -1;

// The top-level widget: reports the close box and its own end to the dialog window. It has no dialog keys
// of its own (it is no QDialog): Escape and Enter do only what the dialog window makes of them.
class DialogWidget final : public QWidget {
public:
    DialogWidget(QtDialogWindow& window, QWidget* owner, Qt::WindowFlags flags)
        : QWidget(owner, flags), m_window(window) {}
    ~DialogWidget() override { m_window.OnWidgetDestroyed(); }
    DialogWidget(const DialogWidget&) = delete;
    DialogWidget& operator=(const DialogWidget&) = delete;

protected:
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        // Some window managers offer to minimise any window, whatever its hints say. A window without a
        // minimise box comes straight back: the program has no way to restore it (the progress window holds
        // the only Stop button), just as on Windows, where it cannot be minimised at all.
        if (event->type() == QEvent::WindowStateChange && isMinimized() &&
            !windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) {
            QMetaObject::invokeMethod(
                this, [this] { setWindowState(windowState() & ~Qt::WindowMinimized); }, Qt::QueuedConnection);
        }
    }

    void closeEvent(QCloseEvent* event) override {
        // Whether the window goes is the handler's decision, made in OnCloseRequested.
        event->ignore();
        m_window.OnCloseRequested();
    }

private:
    QtDialogWindow& m_window;
};

// Sees every key press of the window's native window before Qt hands it to the focused control: the place
// of a Windows program's message loop, where the dialog's PreTranslateMessage looks at each key first.
class KeyFilter final : public QObject {
public:
    explicit KeyFilter(QtDialogWindow& window) : m_window(window) {}
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::KeyPress &&
               m_window.OnKeyPress(static_cast<const QKeyEvent&>(*event));
    }

private:
    QtDialogWindow& m_window;
};

// Through the native window, so that a shown window is not hidden and re-created as setWindowFlags would.
void MakeTopmost(QWidget& window) {
    const Qt::WindowFlags flags = window.windowFlags() | Qt::WindowStaysOnTopHint;
    window.overrideWindowFlags(flags);
    if (QWindow* native = window.windowHandle(); native != nullptr) {
        native->setFlags(flags);
    }
}

}  // namespace

QWidget* WidgetOf(const IWindow* window) {
    const auto* dialog = dynamic_cast<const QtDialogWindow*>(window);
    return dialog != nullptr ? dialog->Widget() : nullptr;
}

QtDialogWindow::QtDialogWindow(QtWindowSystem& system, IDialogHandler& handler, Kind kind)
    : m_system(system), m_handler(handler), m_kind(kind) {}

QtDialogWindow::~QtDialogWindow() {
    Destroy();
}

bool QtDialogWindow::Create(const DialogTemplate& dialog, QtDialogWindow* owner) {
    m_widget = new DialogWidget(*this, owner != nullptr ? owner->Widget() : nullptr, WindowFlagsOf(dialog));
    m_widget->setObjectName(QString::fromStdString(dialog.idName));
    m_widget->setWindowTitle(QString::fromStdString(dialog.caption));
    m_widget->setFont(DialogFont(dialog.fontFace, dialog.fontPointSize));
    const std::vector<BuiltControl> controls =
        BuildControls(dialog, *m_widget, [this](int controlId) { OnClicked(controlId); });
    for (const BuiltControl& control : controls) {
        if (control.source->id != kUnaddressedId) {
            m_controls.emplace(control.source->id, control.widget);
        }
        if (control.widget->focusPolicy() == Qt::StrongFocus) {
            m_tabStops.push_back(control.widget);
        }
    }
    PlaceOnScreen(dialog, owner);
    // The native window exists from creation on, as a Windows dialog's does; keys are watched on it.
    m_widget->winId();
    m_keyFilter = std::make_unique<KeyFilter>(*this);
    m_widget->windowHandle()->installEventFilter(m_keyFilter.get());
    if (owner != nullptr && owner->Widget() != nullptr &&
        owner->Widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        MakeTopmost(*m_widget);
    }

    // Attached before OnCreate returns, so that messages sent during the handler's creation reach it.
    m_handlerAttached = true;
    if (!m_handler.OnCreate(*this)) {
        Destroy();
        return false;
    }
    m_handler.OnInitDialog();
    FocusFirstTabStop();
    if (m_widget != nullptr && dialog.Has("WS_VISIBLE") && !m_ended) {
        SetVisible(true);
    }
    return m_widget != nullptr;
}

void QtDialogWindow::FocusFirstTabStop() {
    // After the initialisation, which may have disabled some controls, as Windows does.
    for (QWidget* control : m_tabStops) {
        if (control->isEnabled()) {
            control->setFocus();
            return;
        }
    }
}

void QtDialogWindow::PlaceOnScreen(const DialogTemplate& dialog, QtDialogWindow* owner) {
    // DS_CENTER centres on the owner's monitor. A template without a position (0, 0) is centred on the
    // primary monitor, as MFC centres a modal dialog that its initialisation did not move.
    if (!dialog.Has("DS_CENTER") && (dialog.rect.x != 0 || dialog.rect.y != 0)) {
        return;
    }
    const QScreen* screen = owner != nullptr && owner->Widget() != nullptr ? owner->Widget()->screen()
                                                                           : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    m_widget->move(area.x() + (area.width() - m_widget->width()) / 2,
                   area.y() + (area.height() - m_widget->height()) / 2);
}

void QtDialogWindow::Destroy() {
    if (m_widget == nullptr) {
        return;
    }
    DetachHandler();
    delete m_widget;  // OnWidgetDestroyed clears the rest
}

void QtDialogWindow::DetachHandler() {
    m_messages.Close();
    if (m_handlerAttached) {
        m_handlerAttached = false;
        m_handler.OnDestroy();
    }
}

void QtDialogWindow::OnWidgetDestroyed() {
    // Also reached when Qt deletes the window with its owner's.
    DetachHandler();
    m_widget = nullptr;
    m_controls.clear();
    m_tabStops.clear();
    m_listViews.clear();
    m_keyFilter.reset();
    End(m_result);
}

void QtDialogWindow::OnCloseRequested() {
    if (!m_handlerAttached) {
        return;
    }
    if (m_handler.WindowProc(kMsgSysCommand, kSysCommandClose, 0).has_value()) {
        return;
    }
    // The close box is Cancel, as for a Windows dialog.
    OnClicked(IDCANCEL);
}

bool QtDialogWindow::OnKeyPress(const QKeyEvent& event) {
    const WParam key = VirtualKeyOf(event.key());
    if (!m_handlerAttached || key == 0) {
        return false;
    }
    switch (m_handler.PreTranslateMessage(kMsgKeyDown, key, 0)) {
        case PreTranslate::Swallow:
            return true;
        case PreTranslate::DispatchWithoutDialogKeys:
            return false;
        case PreTranslate::Default:
            break;
    }
    // The dialog keys: Escape is Cancel; Enter presses the focused push button, else it is OK.
    if (key == kKeyEscape) {
        OnClicked(IDCANCEL);
        return true;
    }
    if (key == kKeyEnter) {
        if (auto* button = qobject_cast<QPushButton*>(m_widget->focusWidget()); button != nullptr) {
            button->click();
        } else {
            OnClicked(IDOK);
        }
        return true;
    }
    return false;
}

void QtDialogWindow::OnClicked(int controlId) {
    if (!m_handlerAttached) {
        return;
    }
    if (!m_handler.OnCommand(controlId) && (controlId == IDOK || controlId == IDCANCEL)) {
        End(controlId);
    }
}

void QtDialogWindow::Deliver(MessageId message, WParam wParam, LParam lParam) {
    if (!m_handlerAttached ||
        m_handler.PreTranslateMessage(message, wParam, lParam) == PreTranslate::Swallow) {
        return;
    }
    m_handler.WindowProc(message, wParam, lParam);
}

void QtDialogWindow::End(int result) {
    if (m_kind != Kind::Modal || m_ended) {
        return;  // a modeless dialog stays until its owner destroys it
    }
    m_ended = true;
    m_result = result;
    if (m_loop != nullptr) {
        m_loop->exit();
    }
}

void QtDialogWindow::SetVisible(bool visible) {
    if (m_widget == nullptr || m_widget->isVisible() == visible) {
        return;
    }
    // The handler hears of it before the change, as a Windows dialog does.
    if (m_handlerAttached) {
        m_handler.OnShowWindow(visible);
    }
    if (m_widget == nullptr) {
        return;
    }
    m_widget->setVisible(visible);
    if (visible) {
        m_widget->raise();
        m_widget->activateWindow();
        // The windows it owns stay above it, as on Windows. A window manager only keeps a window above its
        // owner when the owner was on screen as the window appeared: show them again now that it is.
        for (QWidget* owned : m_widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (owned->isWindow() && owned->isVisible()) {
                owned->hide();
                owned->show();
            }
        }
    }
}

void QtDialogWindow::Show() {
    SetVisible(true);
}

void QtDialogWindow::Hide() {
    SetVisible(false);
}

bool QtDialogWindow::IsVisible() const {
    return m_widget != nullptr && m_widget->isVisible();
}

ScreenRect QtDialogWindow::GetWindowRect() const {
    if (m_widget == nullptr) {
        return {};
    }
    if (const std::optional<QRect> server = ServerFrameOf(*m_widget)) {
        const DevicePoint origin = m_system.PrimaryOrigin();
        return InHookPixels(
            {server->x() - origin.x, server->y() - origin.y, server->x() + server->width() - origin.x,
             server->y() + server->height() - origin.y},
            m_system.RootPixelsPerHookPixel());
    }
    const QRect frame = m_widget->frameGeometry();
    const QScreen* screen = m_widget->screen();
    const QPoint screenTopLeft = screen != nullptr ? screen->geometry().topLeft() : QPoint();
    const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    return InHookPixels(
        ToClickCoordinates(frame.x(), frame.y(), frame.width(), frame.height(),
                           {screenTopLeft.x(), screenTopLeft.y()}, ratio, m_system.PrimaryOrigin()),
        m_system.RootPixelsPerHookPixel());
}

void QtDialogWindow::SetCaption(const std::wstring& text) {
    if (m_widget != nullptr) {
        m_widget->setWindowTitle(QString::fromStdWString(text));
    }
}

void QtDialogWindow::SetTopmost() {
    if (m_widget == nullptr) {
        return;
    }
    // The windows it owns are topmost with it, and stay above it, as owned windows do on Windows.
    MakeTopmost(*m_widget);
    for (QWidget* owned : m_widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (owned->isWindow()) {
            MakeTopmost(*owned);
        }
    }
}

void QtDialogWindow::SetAppIcon() {
    if (m_widget != nullptr) {
        m_widget->setWindowIcon(m_system.AppIcon());
    }
}

void QtDialogWindow::PostToWindow(MessageId message, WParam wParam, LParam lParam) {
    m_messages.Post([this, message, wParam, lParam] { Deliver(message, wParam, lParam); });
}

QWidget* QtDialogWindow::Control(int controlId) const {
    const auto found = m_controls.find(controlId);
    return found != m_controls.end() ? found->second : nullptr;
}

void QtDialogWindow::EnableControl(int controlId, bool enable) {
    if (QWidget* control = Control(controlId); control != nullptr) {
        control->setEnabled(enable);
    }
}

void QtDialogWindow::SetControlText(int controlId, const std::wstring& text) {
    QWidget* control = Control(controlId);
    const QString value = QString::fromStdWString(text);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value);
        MakeRoomForText(*label);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(value);
    }
}

std::wstring QtDialogWindow::GetControlText(int controlId) const {
    const QWidget* control = Control(controlId);
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text().toStdWString();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text().toStdWString();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text().toStdWString();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        return group->title().toStdWString();
    }
    return {};
}

bool QtDialogWindow::IsControlChecked(int controlId) const {
    const auto* button = qobject_cast<const QAbstractButton*>(Control(controlId));
    return button != nullptr && button->isCheckable() && button->isChecked();
}

IListView& QtDialogWindow::GetListView(int controlId) {
    auto& listView = m_listViews[controlId];
    if (!listView) {
        listView = std::make_unique<QtListView>(qobject_cast<QTreeWidget*>(Control(controlId)));
    }
    return *listView;
}

}  // namespace tappadoo::qt
