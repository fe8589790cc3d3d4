#include "platform/linux/qt/QtMessageBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/linux/qt/OwnedDialog.h"
#include "platform/linux/qt/QtDialogWindow.h"

namespace tappadoo::qt {

namespace {

QMessageBox::Icon IconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Stop:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

MessageResult QtMessageBox::Show(IWindow* owner, const std::wstring& text, const std::wstring& caption,
                                 MessageButtons buttons, MessageIcon icon) {
    QWidget* ownerWidget = WidgetOf(owner);
    QMessageBox box(ownerWidget);
    box.setObjectName(QStringLiteral("messageBox"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Qt's own box, as for the file dialogs. A desktop may stand in a box of its own (Plasma 6.7's platform
    // theme does): it showed the notice without its warning icon and keeps none of the settings below.
    box.setOption(QMessageBox::Option::DontUseNativeDialog);
#endif
    box.setWindowTitle(QString::fromStdWString(caption));
    // The texts are the program's own, with their blanks: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdWString(text));
    box.setIcon(IconOf(icon));
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* cancel = buttons == MessageButtons::OkCancel ? box.addButton(QMessageBox::Cancel) : nullptr;
    // Plain buttons, as in a Windows message box.
    for (QPushButton* button : {ok, cancel}) {
        if (button != nullptr) {
            button->setIcon(QIcon());
        }
    }
    box.setDefaultButton(ok);
    // Escape and the close box are Cancel, or OK when there is no Cancel, as on Windows.
    box.setEscapeButton(cancel != nullptr ? cancel : ok);
    StayAboveOwner(box, ownerWidget);
    box.exec();
    return box.clickedButton() == ok ? MessageResult::Ok : MessageResult::Cancel;
}

}  // namespace tappadoo::qt
