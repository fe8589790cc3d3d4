#include "platform/win32/Win32MessageBox.h"

#include "platform/win32/Win32Api.h"

#include "platform/win32/NativeWindow.h"

namespace tappadoo::win32 {

MessageResult Win32MessageBox::Show(IWindow* owner, const std::wstring& text, const std::wstring& caption,
                                    MessageButtons buttons, MessageIcon icon) {
    UINT type = buttons == MessageButtons::OkCancel ? MB_OKCANCEL : MB_OK;
    if (icon == MessageIcon::Stop) {
        type |= MB_ICONSTOP;
    } else if (icon == MessageIcon::Warning) {
        type |= MB_ICONWARNING;
    }
    const int pressed = ::MessageBoxW(NativeHandleOf(owner), text.c_str(), caption.c_str(), type);
    return pressed == IDOK ? MessageResult::Ok : MessageResult::Cancel;
}

}  // namespace tappadoo::win32
