#pragma once
// A window of another program under the pointer: it shows whether clicks still reach the windows they land
// on.
#include <chrono>

struct _XDisplay;

namespace tappadoo::x11::testing {

class ClickTarget {
public:
    // A mapped window at the given root position and size, on its own connection to $DISPLAY, placed exactly
    // there whatever the window manager does. ok() tells whether it exists.
    ClickTarget(int x, int y, int width, int height);
    ~ClickTarget();
    ClickTarget(const ClickTarget&) = delete;
    ClickTarget& operator=(const ClickTarget&) = delete;

    bool ok() const { return m_display != nullptr; }
    // True once the window got a press of `button` at (x, y) in its own coordinates within `timeout`.
    bool WaitForPress(unsigned int button, int x, int y, std::chrono::milliseconds timeout);

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
};

}  // namespace tappadoo::x11::testing
