#pragma once
// The open and save dialogs for event files: Qt's own dialog, so that it behaves the same on every desktop.
#include <QString>

#include "platform/Prompts.h"

namespace tappadoo::qt {

class QtFileDialogs final : public IFileDialogs {
public:
    std::optional<std::wstring> ChooseOpenPath(IWindow& owner, const FileDialogOptions& options) override;
    std::optional<std::wstring> ChooseSavePath(IWindow& owner, const FileDialogOptions& options) override;
};

// The dialog's filter entry: Qt reads the patterns from the parentheses at its end, and shows the text
// before them as the entry's name.
QString NameFilterOf(const FileDialogOptions& options);

}  // namespace tappadoo::qt
