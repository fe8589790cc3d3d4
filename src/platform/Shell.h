#pragma once
// The notification-area icon and the primary screen's size.
#include <string>

#include "platform/Messages.h"
#include "platform/Window.h"

namespace tappadoo {

class ITrayIcon {
public:
    virtual ~ITrayIcon() = default;
    // Adds the application icon with a tip; clicks at it arrive at `owner` as `callbackMessage` with the
    // mouse message in lParam. Returns false when the shell refused it.
    virtual bool Add(IWindow& owner, MessageId callbackMessage, const std::wstring& tip) = 0;
    virtual void Remove() = 0;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

class IScreen {
public:
    virtual ~IScreen() = default;
    // Size of the primary screen in pixels.
    virtual ScreenSize PrimaryScreenSize() const = 0;
};

}  // namespace tappadoo
