#include "platform/linux/x11/X11InputPath.h"

#include "platform/linux/x11/PrimaryMonitor.h"
#include "platform/linux/x11/X11ClickHook.h"
#include "platform/linux/x11/X11MouseInput.h"
#include "platform/linux/x11/X11Screen.h"

namespace tappadoo::x11 {

namespace {

class X11InputPath final : public session::InputPath {
public:
    IClickHook* Hook() override { return &m_hook; }
    IMouseInput* Mouse() override { return &m_mouse; }
    IScreen* Screen() override { return &m_screen; }
    qt::DevicePoint HookOrigin() const override { return PrimaryMonitorCorner(); }

private:
    X11ClickHook m_hook;
    X11MouseInput m_mouse;
    X11Screen m_screen;
};

}  // namespace

std::unique_ptr<session::InputPath> OpenX11InputPath() {
    return std::make_unique<X11InputPath>();
}

qt::DevicePoint PrimaryMonitorCorner() {
    const auto monitor = QueryPrimaryMonitor();
    return monitor ? qt::DevicePoint{monitor->x, monitor->y} : qt::DevicePoint{};
}

}  // namespace tappadoo::x11
