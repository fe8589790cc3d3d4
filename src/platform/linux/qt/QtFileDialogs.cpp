#include "platform/linux/qt/QtFileDialogs.h"

#include <QFile>
#include <QFileDialog>

#include "eventfile/FileSystemPath.h"
#include "platform/linux/qt/OwnedDialog.h"
#include "platform/linux/qt/QtDialogWindow.h"

namespace tappadoo::qt {

namespace {

std::optional<std::wstring> Choose(IWindow& owner, const FileDialogOptions& options, bool open) {
    QWidget* ownerWidget = WidgetOf(&owner);
    QFileDialog dialog(ownerWidget, QString::fromStdWString(options.title));
    dialog.setObjectName(QStringLiteral("fileDialog"));
    // Qt's own dialog: its options hold on every desktop, and its texts follow the user's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open && options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(NameFilterOf(options));
    dialog.setDefaultSuffix(QString::fromStdWString(options.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.promptOverwrite);
    // Qt's dialog has no read-only box to hide.
    StayAboveOwner(dialog, ownerWidget);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // The bytes Qt names the file by, in the text every file name has in the program.
    return FileNameText(QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
}

}  // namespace

QString NameFilterOf(const FileDialogOptions& options) {
    return QString::fromStdWString(options.filterName) + u'(' +
           QString::fromStdWString(options.filterPattern) + u')';
}

std::optional<std::wstring> QtFileDialogs::ChooseOpenPath(IWindow& owner, const FileDialogOptions& options) {
    return Choose(owner, options, true);
}

std::optional<std::wstring> QtFileDialogs::ChooseSavePath(IWindow& owner, const FileDialogOptions& options) {
    return Choose(owner, options, false);
}

}  // namespace tappadoo::qt
