#pragma once
// The primary screen's size for the core: the size of the primary monitor.
#include <string>
#include <utility>

#include "platform/Shell.h"

namespace tappadoo::x11 {

class X11Screen final : public IScreen {
public:
    // `displayName` empty: $DISPLAY.
    explicit X11Screen(std::string displayName = {}) : m_displayName(std::move(displayName)) {}

    // Asked afresh each time, as monitors come and go while the program runs; 0 x 0 without a display.
    ScreenSize PrimaryScreenSize() const override;

private:
    std::string m_displayName;
};

}  // namespace tappadoo::x11
