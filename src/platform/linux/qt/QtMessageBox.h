#pragma once
// Message boxes: the program's own texts and caption, OK or OK/Cancel, no icon, the stop icon or the warning
// icon.
#include "platform/Prompts.h"

namespace tappadoo::qt {

class QtMessageBox final : public IMessageBox {
public:
    MessageResult Show(IWindow* owner, const std::wstring& text, const std::wstring& caption,
                       MessageButtons buttons, MessageIcon icon) override;
};

}  // namespace tappadoo::qt
