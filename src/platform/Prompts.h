#pragma once
// Message boxes and file dialogs.
#include <optional>
#include <string>

#include "platform/Window.h"

namespace tappadoo {

enum class MessageButtons { Ok, OkCancel };
enum class MessageIcon { None, Stop, Warning };
enum class MessageResult { Ok, Cancel };

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // Modal to `owner` (null for no owner). Returns which button closed it; closing with Escape or the close
    // box counts as Cancel, or as Ok for an Ok-only box.
    virtual MessageResult Show(IWindow* owner, const std::wstring& text, const std::wstring& caption,
                               MessageButtons buttons, MessageIcon icon) = 0;
};

struct FileDialogOptions {
    std::wstring title;
    std::wstring filterName;     // shown name of the single filter entry
    std::wstring filterPattern;  // its pattern, e.g. "*.me"
    std::wstring defaultExtension;  // without the dot; appended when the user types none
    bool promptOverwrite = false;   // Save: confirm replacing an existing file
    bool fileMustExist = false;     // Open: only existing files
    bool hideReadOnlyBox = false;   // Open: no read-only check box
};

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The chosen full path, or nullopt on Cancel.
    virtual std::optional<std::wstring> ChooseOpenPath(IWindow& owner, const FileDialogOptions& options) = 0;
    virtual std::optional<std::wstring> ChooseSavePath(IWindow& owner, const FileDialogOptions& options) = 0;
};

}  // namespace tappadoo
