#pragma once
// Mouse input on a GNOME Wayland session: the program's GNOME Shell extension moves and presses a virtual
// pointer made inside gnome-shell, so every window gets the clicks as the user's own.
#include <cstdint>

#include "platform/Input.h"
#include "platform/linux/gnome/ShellBus.h"
#include "platform/linux/session/Say.h"

namespace tappadoo::gnome {

class ShellAccess;

class GnomeMouseInput final : public IMouseInput {
public:
    // `access`, when given, gets the user's answer before each playback (the shell's question at the first).
    explicit GnomeMouseInput(ShellBus bus, session::SayLine say = session::SayOnStderr,
                             ShellAccess* access = nullptr);

    // On the playback worker: asks the extension for its version and the primary monitor, so a playback maps
    // onto the layout it started with and a missing extension is said before the first event.
    void BeginPlayback() override;
    // Releases every button this thread's playback may have left down (stopped between press and release, or
    // a press whose answer came too late), and lets the shell's virtual pointer go.
    void EndPlayback() override;
    // Each event leaves at once; a thread that did not begin a playback takes the monitor on its first call.
    // When the extension fails, the reason is said once, the buttons that may be down are released and the
    // rest of the playback's events are dropped.
    void Send(std::uint32_t flags, int x, int y) override;

private:
    struct ThreadState;
    ThreadState& State();
    bool EnsureMonitor(ThreadState& state);
    void Press(ThreadState& state, unsigned int button, bool pressed);
    void Failed(ThreadState& state, const CallResult& call);
    void ReleaseButtons(ThreadState& state);

    ShellBus m_bus;
    session::SayLine m_say;
    ShellAccess* m_access;
};

}  // namespace tappadoo::gnome
