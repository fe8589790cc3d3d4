#pragma once
// What a desktop offers the program for its clicks: the click hook with the corner its reports are relative
// to, the mouse input and the primary screen. Each desktop's folder has one function that opens its path; the
// session's choice (ChooseInputPath.h) takes each part from the first path in its order that gives it.
#include "platform/Input.h"
#include "platform/Shell.h"
#include "platform/linux/coordinates/ClickCoordinates.h"

namespace tappadoo::session {

class InputPath {
public:
    virtual ~InputPath() = default;

    // Null for a part this desktop cannot give: its path said why when it was opened, and the next path in
    // the session's order gives the part. The parts live as long as the path.
    virtual IClickHook* Hook() = 0;
    virtual IMouseInput* Mouse() = 0;
    virtual IScreen* Screen() = 0;
    // The primary monitor's corner in the coordinates of this path's hook reports, asked afresh at each start
    // of the hook (UI thread): the own-window filter compares the program's windows with them from there.
    virtual qt::DevicePoint HookOrigin() const = 0;
    // How many root-window pixels make one pixel of the hook's reports (UI thread, at each start of the
    // hook): 1 but where the desktop reports logical pixels over an XWayland that scales natively.
    virtual double RootPixelsPerHookPixel() const { return 1.0; }
};

}  // namespace tappadoo::session
