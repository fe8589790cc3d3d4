#include "platform/linux/qt/DialogBuilder.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QValidator>

#include "app/DecimalNumber.h"
#include "platform/linux/qt/DialogFont.h"
#include "platform/linux/qt/DialogUnits.h"
#include "platform/linux/qt/QtListView.h"

namespace tappadoo::qt {

namespace {

// A numbers-only edit takes the digits the core reads as digits (full-width ones included) and nothing else.
class DigitsValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (const QChar c : input) {
            if (DecimalDigitValue(static_cast<wchar_t>(c.unicode())) < 0) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

QString Text(const ControlTemplate& control) {
    return QString::fromStdString(control.text);
}

QWidget* CreatePushButton(const ControlTemplate& control, QWidget& window,
                          const std::function<void(int)>& onClick) {
    auto* button = new QPushButton(Text(control), &window);
    // Enter never presses a button by itself: the window decides what Enter does.
    button->setAutoDefault(false);
    button->setDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [onClick, id = control.id] { onClick(id); });
    return button;
}

QWidget* CreateCheckBox(const ControlTemplate& control, QWidget& window,
                        const std::function<void(int)>& onClick) {
    auto* box = new QCheckBox(Text(control), &window);
    QObject::connect(box, &QCheckBox::clicked, box, [onClick, id = control.id] { onClick(id); });
    return box;
}

QWidget* CreateEdit(const ControlTemplate& control, QWidget& window) {
    auto* edit = new QLineEdit(Text(control), &window);
    if (control.Has("ES_RIGHT")) {
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else if (control.Has("ES_CENTER")) {
        edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    if (control.Has("ES_NUMBER")) {
        edit->setValidator(new DigitsValidator(edit));
    }
    edit->setFrame(control.Has("WS_BORDER"));
    return edit;
}

Qt::Alignment LabelAlignment(const ControlTemplate& control) {
    if (control.Has("SS_RIGHT")) {
        return Qt::AlignRight | Qt::AlignTop;
    }
    if (control.Has("SS_CENTER")) {
        return Qt::AlignHCenter | Qt::AlignTop;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

QWidget* CreateLabel(const ControlTemplate& control, QWidget& window) {
    auto* label = new QLabel(Text(control), &window);
    // Texts set later come from the program (event rows, counts): never markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(LabelAlignment(control));
    if (control.HasEx("WS_EX_STATICEDGE")) {
        // A thin sunken edge with the text right inside it.
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        label->setIndent(0);
    }
    return label;
}

QWidget* CreateListView(const ControlTemplate& control, QWidget& window) {
    auto* tree = new QTreeWidget(&window);
    QtListView::SetUpAsReportList(*tree);
    if (!control.Has("WS_BORDER")) {
        tree->setFrameShape(QFrame::NoFrame);
    }
    return tree;
}

QWidget* CreateControl(const ControlTemplate& control, QWidget& window,
                       const std::function<void(int)>& onClick) {
    switch (control.kind) {
        case ControlKind::PushButton:
            return CreatePushButton(control, window, onClick);
        case ControlKind::CheckBox:
            return CreateCheckBox(control, window, onClick);
        case ControlKind::Edit:
            return CreateEdit(control, window);
        case ControlKind::Label:
            return CreateLabel(control, window);
        case ControlKind::GroupBox:
            return new QGroupBox(Text(control), &window);
        case ControlKind::ListView:
            return CreateListView(control, window);
    }
    return nullptr;
}

bool TakesFocus(ControlKind kind) {
    return kind != ControlKind::Label && kind != ControlKind::GroupBox;
}

int WidthForText(const QLabel& label) {
    return label.fontMetrics().horizontalAdvance(label.text()) + 2 * label.frameWidth();
}

TextAnchor AnchorOf(const QLabel& label) {
    const Qt::Alignment alignment = label.alignment();
    return alignment & Qt::AlignRight     ? TextAnchor::Right
           : alignment & Qt::AlignHCenter ? TextAnchor::Center
                                          : TextAnchor::Left;
}

// What the fitting pass needs to know of a control: the width its text needs, and where the text sits.
FitItem FitItemOf(const QWidget& widget, const PixelRect& rect) {
    FitItem item;
    item.rect = rect;
    item.isFrame = qobject_cast<const QGroupBox*>(&widget) != nullptr;
    if (const auto* box = qobject_cast<const QCheckBox*>(&widget)) {
        item.neededWidth = box->sizeHint().width();
        item.anchor = TextAnchor::Left;
    } else if (const auto* label = qobject_cast<const QLabel*>(&widget); label && !label->text().isEmpty()) {
        item.neededWidth = WidthForText(*label);
        item.anchor = AnchorOf(*label);
    }
    return item;
}

PixelRect RectOf(const QWidget& widget) {
    const QRect r = widget.geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

Qt::WindowFlags WindowFlagsOf(const DialogTemplate& dialog) {
    Qt::WindowFlags flags = dialog.HasEx("WS_EX_TOOLWINDOW") ? Qt::Tool : Qt::Window;
    flags |= Qt::CustomizeWindowHint;
    if (dialog.Has("WS_CAPTION")) {
        flags |= Qt::WindowTitleHint;
    }
    if (dialog.Has("WS_SYSMENU")) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (dialog.Has("WS_MINIMIZEBOX")) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (dialog.Has("WS_MAXIMIZEBOX")) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    if (dialog.HasEx("WS_EX_TOPMOST")) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    return flags;
}

std::vector<BuiltControl> BuildControls(const DialogTemplate& dialog, QWidget& window,
                                        const std::function<void(int)>& onClick) {
    const BaseUnits units = BaseUnitsOf(window.font());
    std::vector<BuiltControl> controls;
    std::vector<FitItem> fitItems;
    for (std::size_t index = 0; index < dialog.controls.size(); ++index) {
        const ControlTemplate& source = dialog.controls[index];
        QWidget* widget = CreateControl(source, window, onClick);
        widget->setObjectName(QString::fromStdString(
            source.idName == "IDC_STATIC" ? source.idName + "_" + std::to_string(index) : source.idName));
        widget->setProperty("controlId", source.id);
        if (TakesFocus(source.kind)) {
            // Without a tab stop a control still takes the focus when clicked, as on Windows.
            widget->setFocusPolicy(source.Has("WS_TABSTOP") ? Qt::StrongFocus : Qt::ClickFocus);
        } else {
            widget->setFocusPolicy(Qt::NoFocus);
        }
        widget->setEnabled(!source.Has("WS_DISABLED"));
        controls.push_back({&source, widget});
        fitItems.push_back(FitItemOf(*widget, ToPixels(source.rect, units)));
    }

    const PixelRect client = ToPixels({0, 0, dialog.rect.width, dialog.rect.height}, units);
    WidenToFit(fitItems, client.width);
    const int halfLine = QFontMetrics(window.font()).height() / 2;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        PixelRect rect = fitItems[i].rect;
        if (controls[i].source->kind == ControlKind::GroupBox && controls[i].source->text.empty()) {
            // Windows draws a group box's frame half a line below its top, title or not.
            rect.y += halfLine;
            rect.height -= halfLine;
        }
        controls[i].widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
    }
    // A group box only frames the controls it encloses: it lies beneath them and lets their clicks through,
    // as Windows treats it, whatever its place in the template.
    for (const BuiltControl& control : controls) {
        if (control.source->kind == ControlKind::GroupBox) {
            control.widget->lower();
            control.widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

    QWidget* previous = nullptr;
    for (const BuiltControl& control : controls) {
        if (control.source->Has("WS_TABSTOP") && TakesFocus(control.source->kind)) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, control.widget);
            }
            previous = control.widget;
        }
    }
    window.setFixedSize(client.width, client.height);
    return controls;
}

void MakeRoomForText(QLabel& label) {
    QWidget* window = label.parentWidget();
    if (window == nullptr || label.width() >= WidthForText(label)) {
        return;
    }
    QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    controls.removeIf([](const QWidget* widget) { return widget->isWindow(); });
    std::vector<FitItem> items;
    std::size_t self = 0;
    for (QWidget* control : controls) {
        if (control == &label) {
            self = items.size();
        }
        FitItem item = FitItemOf(*control, RectOf(*control));
        if (control != &label) {
            item.neededWidth = 0;  // the others keep their places; only their room counts
        }
        items.push_back(item);
    }
    const PixelRect before = items[self].rect;
    WidenToFit(items, window->width());
    PixelRect rect = items[self].rect;
    if (WidthForText(label) > rect.width) {
        // The free room is not enough: the window widens right of the label instead, by all the label
        // lacks, so the gaps of the layout stay as they were. What stands right of the label moves along,
        // and a frame reaching over both sides of it stretches.
        rect = before;
    }
    const int missing = WidthForText(label) - rect.width;
    if (missing > 0) {
        for (QWidget* control : controls) {
            const QRect r = control->geometry();
            if (control == &label) {
                continue;
            }
            if (r.x() >= rect.Right()) {
                control->move(r.x() + missing, r.y());
            } else if (r.right() + 1 >= rect.Right() && qobject_cast<QGroupBox*>(control) != nullptr) {
                control->resize(r.width() + missing, r.height());
            }
        }
        rect.width += missing;
        window->setFixedSize(window->width() + missing, window->height());
    }
    label.setGeometry(rect.x, rect.y, rect.width, rect.height);
}

}  // namespace tappadoo::qt
