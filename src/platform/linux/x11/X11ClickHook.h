#pragma once
// The global click hook on X11: every left and right button press anywhere on the display, through the RECORD
// extension, so that nothing is grabbed and every program keeps its clicks.
#include <memory>
#include <string>

#include "platform/Input.h"

namespace tappadoo::x11 {

class X11ClickHook final : public IClickHook {
public:
    // `displayName` empty: $DISPLAY.
    explicit X11ClickHook(std::string displayName = {});
    // Stops a capture still running (the program closes while recording).
    ~X11ClickHook() override;
    X11ClickHook(const X11ClickHook&) = delete;
    X11ClickHook& operator=(const X11ClickHook&) = delete;

    // Capture runs on a thread and two connections of its own once this returns non-zero: each press of
    // button 1 or 3 is posted to `notify` as WM_HOOK_LCLICK / WM_HOOK_RCLICK with the position of the event,
    // relative to the primary monitor's top-left corner, in wParam / lParam (signed 32-bit). 0 when the
    // display, RECORD or anything else is missing; nothing is left running then. While running, a second call
    // only changes where reports go, unless the capture has ended on its own (the server ended the recording
    // or went away): then a new one starts. A thread that cannot be had also gives 0. `option` has no meaning
    // here. UI thread only, like HookStop. `notify` must outlive the capture. The core does not call HookStop
    // when the main window closes while recording, so the front end stops the hook (HookStop, or destroying
    // this object) before that window's object goes away.
    int HookStart(IWindow& notify, int option) override;
    // Returns once the capture thread has ended; no report is posted after that.
    void HookStop() override;

private:
    class Capture;
    std::string m_displayName;
    std::unique_ptr<Capture> m_capture;
};

}  // namespace tappadoo::x11
