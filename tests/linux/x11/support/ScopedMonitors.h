#pragma once
// Monitors defined on the session's screen for one test (RandR 1.5 user-defined monitors, as
// `xrandr --setmonitor` makes them), removed again when the test ends.
#include <string>
#include <vector>

struct _XDisplay;

namespace tappadoo::x11::testing {

struct MonitorDefinition {
    std::string name;
    int x, y, width, height;
    bool primary;
};

class ScopedMonitors {
public:
    // On $DISPLAY. ok() tells whether every monitor was defined.
    explicit ScopedMonitors(const std::vector<MonitorDefinition>& monitors);
    ~ScopedMonitors();
    ScopedMonitors(const ScopedMonitors&) = delete;
    ScopedMonitors& operator=(const ScopedMonitors&) = delete;

    bool ok() const { return m_ok; }

private:
    _XDisplay* m_display = nullptr;  // Xlib's Display, without its macros in every test
    std::vector<unsigned long> m_names;
    bool m_ok = false;
};

}  // namespace tappadoo::x11::testing
