#pragma once
// The common item dialogs (Open and Save As) for event files.
#include "platform/Prompts.h"

namespace tappadoo::win32 {

// Needs COM initialised on the calling thread.
class Win32FileDialogs final : public IFileDialogs {
public:
    std::optional<std::wstring> ChooseOpenPath(IWindow& owner, const FileDialogOptions& options) override;
    std::optional<std::wstring> ChooseSavePath(IWindow& owner, const FileDialogOptions& options) override;
};

}  // namespace tappadoo::win32
