#pragma once
// Stops a click hook when it goes. Declared after the window system in main, it ends the capture thread
// before the windows it reports to go, however main's scope ends (an exception too).
#include "platform/Input.h"

namespace tappadoo::qt {

class ScopedHookStop {
public:
    explicit ScopedHookStop(IClickHook& hook) : m_hook(hook) {}
    ~ScopedHookStop() { m_hook.HookStop(); }
    ScopedHookStop(const ScopedHookStop&) = delete;
    ScopedHookStop& operator=(const ScopedHookStop&) = delete;

private:
    IClickHook& m_hook;
};

}  // namespace tappadoo::qt
