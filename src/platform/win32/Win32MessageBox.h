#pragma once
// Message boxes with the program's fixed texts.
#include "platform/Prompts.h"

namespace tappadoo::win32 {

class Win32MessageBox final : public IMessageBox {
public:
    MessageResult Show(IWindow* owner, const std::wstring& text, const std::wstring& caption,
                       MessageButtons buttons, MessageIcon icon) override;
};

}  // namespace tappadoo::win32
