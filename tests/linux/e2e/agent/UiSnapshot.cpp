#include "UiSnapshot.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTreeView>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "platform/linux/qt/ServerFrame.h"
namespace tappadoo_agent {
namespace {

// A long file list in a file dialog is of no interest and would only make the snapshot slow.
constexpr int kMaxRows = 300;

qreal PixelRatioOf(const QWidget& widget) {
    const QWidget* window = widget.window();
    if (window->windowHandle() != nullptr) {
        return window->windowHandle()->devicePixelRatio();
    }
    return window->devicePixelRatioF();
}

// Qt's coordinates are device-independent; the X server's are pixels.
QJsonArray RootRect(const QRect& rect, qreal ratio) {
    const auto scaled = [ratio](int value) { return static_cast<int>(std::lround(value * ratio)); };
    return {scaled(rect.x()), scaled(rect.y()), scaled(rect.width()), scaled(rect.height())};
}

QJsonArray GlobalRectOf(const QWidget& widget) {
    return RootRect(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()), PixelRatioOf(widget));
}

QString HorizontalAlignment(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter) {
        return QStringLiteral("center");
    }
    if (alignment & Qt::AlignRight) {
        return QStringLiteral("right");
    }
    return QStringLiteral("left");
}

QJsonArray Strings(const QStringList& list) {
    QJsonArray array;
    for (const QString& text : list) {
        array.append(text);
    }
    return array;
}

void DescribeItemView(const QAbstractItemView& view, QJsonObject& control) {
    const QAbstractItemModel* model = view.model();
    if (model == nullptr) {
        return;
    }
    const QModelIndex root = view.rootIndex();
    const int columnCount = model->columnCount(root);
    const QHeaderView* header = nullptr;
    if (const auto* tree = qobject_cast<const QTreeView*>(&view)) {
        header = tree->header();
    }
    QJsonArray columns;
    for (int column = 0; column < columnCount; ++column) {
        QJsonObject described{
            {"title", model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()},
            {"alignment", HorizontalAlignment(Qt::Alignment(
                              model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt()))},
        };
        if (header != nullptr) {
            described["width"] = header->sectionSize(column);
        }
        columns.append(described);
    }
    control["columns"] = columns;

    QJsonArray rows;
    QJsonArray rowAlignments;
    const int rowCount = model->rowCount(root);
    for (int row = 0; row < rowCount && row < kMaxRows; ++row) {
        QJsonArray cells;
        QJsonArray alignments;
        for (int column = 0; column < columnCount; ++column) {
            const QModelIndex index = model->index(row, column, root);
            cells.append(model->data(index, Qt::DisplayRole).toString());
            alignments.append(
                HorizontalAlignment(Qt::Alignment(model->data(index, Qt::TextAlignmentRole).toInt())));
        }
        rows.append(cells);
        rowAlignments.append(alignments);
    }
    control["rowCount"] = rowCount;
    control["rows"] = rows;
    control["cellAlignments"] = rowAlignments;

    QJsonArray selected;
    if (view.selectionModel() != nullptr) {
        for (const QModelIndex& index : view.selectionModel()->selectedRows()) {
            selected.append(index.row());
        }
    }
    control["selectedRows"] = selected;
    control["selectsRows"] = view.selectionBehavior() == QAbstractItemView::SelectRows;
    const QModelIndex current = view.currentIndex();
    if (current.isValid()) {
        control["currentRow"] = current.row();
        // Whether the current row is inside the visible part of the list (ensure-visible).
        control["currentRowVisible"] = view.viewport()->rect().intersects(view.visualRect(current));
    }
}

QJsonObject DescribeControl(const QWidget& widget) {
    QJsonObject control{
        {"objectName", widget.objectName()}, {"class", QString::fromLatin1(widget.metaObject()->className())},
        {"enabled", widget.isEnabled()},     {"visible", widget.isVisible()},
        {"focus", widget.hasFocus()},        {"rect", GlobalRectOf(widget)},
    };
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        control["kind"] = "button";
        control["text"] = button->text();
        control["checkable"] = button->isCheckable();
        control["checked"] = button->isChecked();
    } else if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        control["kind"] = "label";
        control["text"] = label->text();
        control["alignment"] = HorizontalAlignment(label->alignment());
        control["sunken"] = label->frameShadow() == QFrame::Sunken && label->frameShape() != QFrame::NoFrame;
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        control["kind"] = "edit";
        control["text"] = edit->text();
        control["alignment"] = HorizontalAlignment(edit->alignment());
        control["readOnly"] = edit->isReadOnly();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        control["kind"] = "group";
        control["text"] = group->title();
    } else if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget)) {
        control["kind"] = "list";
        DescribeItemView(*view, control);
    } else {
        control["kind"] = "other";
    }
    return control;
}

// Every widget of a window, depth first in creation order, without the widgets of windows of their own
// (a combo box's popup is a window and is listed as one).
void CollectControls(const QWidget& parent, QJsonArray& controls) {
    for (QObject* child : parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow()) {
            continue;
        }
        controls.append(DescribeControl(*widget));
        CollectControls(*widget, controls);
    }
}

QString MessageBoxIcon(QMessageBox::Icon icon) {
    switch (icon) {
        case QMessageBox::NoIcon:
            return QStringLiteral("none");
        case QMessageBox::Information:
            return QStringLiteral("information");
        case QMessageBox::Warning:
            return QStringLiteral("warning");
        case QMessageBox::Critical:
            return QStringLiteral("critical");
        case QMessageBox::Question:
            return QStringLiteral("question");
    }
    return QStringLiteral("unknown");
}

QJsonObject DescribeMessageBox(const QMessageBox& box) {
    QJsonArray buttons;
    for (QAbstractButton* button : box.buttons()) {
        buttons.append(QJsonObject{
            {"text", button->text()},
            {"role", static_cast<int>(box.buttonRole(button))},
            {"rect", GlobalRectOf(*button)},
        });
    }
    return {
        {"text", box.text()},
        {"informativeText", box.informativeText()},
        {"icon", MessageBoxIcon(box.icon())},
        {"buttons", buttons},
        {"defaultButton", box.defaultButton() != nullptr ? box.defaultButton()->text() : QString()},
    };
}

QJsonObject DescribeFileDialog(const QFileDialog& dialog) {
    QJsonObject described{
        {"acceptMode", dialog.acceptMode() == QFileDialog::AcceptSave ? "save" : "open"},
        {"fileMode", static_cast<int>(dialog.fileMode())},
        {"nameFilters", Strings(dialog.nameFilters())},
        {"defaultSuffix", dialog.defaultSuffix()},
        {"directory", dialog.directory().absolutePath()},
        {"confirmOverwrite", !dialog.testOption(QFileDialog::DontConfirmOverwrite)},
        {"qtDialog", dialog.testOption(QFileDialog::DontUseNativeDialog)},
    };
    if (const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        described["fileName"] = name->text();
        described["fileNameRect"] = GlobalRectOf(*name);
    }
    return described;
}

QJsonObject DescribeWindow(const QWidget& window) {
    const Qt::WindowFlags flags = window.windowFlags();
    const qreal ratio = PixelRatioOf(window);
    // What the program compares clicks with: the server's frame where there is one.
    const std::optional<QRect> serverFrame = tappadoo::qt::ServerFrameOf(window);
    const QJsonArray frame =
        serverFrame ? RootRect(*serverFrame, 1.0) : RootRect(window.frameGeometry(), ratio);
    QJsonObject described{
        {"objectName", window.objectName()},
        {"class", QString::fromLatin1(window.metaObject()->className())},
        {"title", window.windowTitle()},
        {"visible", window.isVisible()},
        {"active", window.isActiveWindow()},
        {"modal", window.isModal()},
        {"enabled", window.isEnabled()},
        {"frame", frame},
        {"client", RootRect(window.geometry(), ratio)},
        {"stayOnTop", flags.testFlag(Qt::WindowStaysOnTopHint)},
        {"tool", window.windowType() == Qt::Tool},
        {"hasIcon", !window.windowIcon().isNull()},
        {"owner",
         window.parentWidget() != nullptr ? window.parentWidget()->window()->objectName() : QString()},
    };
    // The native window's id as the X server knows it (the widget's own can be out of date after its native
    // window was made again).
    if (const QWindow* native = window.windowHandle(); native != nullptr && native->handle() != nullptr) {
        described["winId"] = QString::number(native->winId());
    }
    if (window.windowHandle() != nullptr) {
        const QMargins margins = window.windowHandle()->frameMargins();
        // Root-window pixels, as the rectangles.
        const auto scaled = [ratio](int value) { return static_cast<int>(std::lround(value * ratio)); };
        described["frameMargins"] = QJsonArray{scaled(margins.left()), scaled(margins.top()),
                                               scaled(margins.right()), scaled(margins.bottom())};
    }
    QJsonArray controls;
    CollectControls(window, controls);
    described["controls"] = controls;
    if (const auto* box = qobject_cast<const QMessageBox*>(&window)) {
        described["messageBox"] = DescribeMessageBox(*box);
    }
    if (const auto* dialog = qobject_cast<const QFileDialog*>(&window)) {
        described["fileDialog"] = DescribeFileDialog(*dialog);
    }
    return described;
}

// Tray icons are plain objects that need no parent, so they cannot be looked up; the window Qt docks in the
// tray host for each of them (class QSystemTrayIconSys) is a top-level widget and can.
QJsonArray DescribeTrayIcons(const QWidgetList& topLevel) {
    QJsonArray described;
    for (const QWidget* window : topLevel) {
        if (window->inherits("QSystemTrayIconSys")) {
            described.append(QJsonObject{
                {"visible", window->isVisible()},
                {"rect", GlobalRectOf(*window)},
            });
        }
    }
    return described;
}

}  // namespace

QJsonObject TakeUiSnapshot() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return {{"pid", QCoreApplication::applicationPid()}, {"windows", QJsonArray()}};
    }
    // One list for the whole snapshot: its order is not stable from one call to the next.
    const QWidgetList topLevel = QApplication::topLevelWidgets();
    QJsonArray windows;
    for (const QWidget* window : topLevel) {
        windows.append(DescribeWindow(*window));
    }
    const QWidget* modal = QApplication::activeModalWidget();
    const QWidget* active = QApplication::activeWindow();
    QJsonObject snapshot{
        {"pid", QCoreApplication::applicationPid()},
        {"windows", windows},
        {"activeModal", modal != nullptr ? topLevel.indexOf(modal) : -1},
        {"activeWindow", active != nullptr ? topLevel.indexOf(active) : -1},
        {"trayAvailable", QSystemTrayIcon::isSystemTrayAvailable()},
        {"trayIcons", DescribeTrayIcons(topLevel)},
    };
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        snapshot["primaryScreen"] = RootRect(screen->geometry(), screen->devicePixelRatio());
    }
    return snapshot;
}

}  // namespace tappadoo_agent
