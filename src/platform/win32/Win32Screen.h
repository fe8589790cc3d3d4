#pragma once
// The primary screen's size in pixels.
#include "platform/Shell.h"

namespace tappadoo::win32 {

class Win32Screen final : public IScreen {
public:
    ScreenSize PrimaryScreenSize() const override;
};

}  // namespace tappadoo::win32
