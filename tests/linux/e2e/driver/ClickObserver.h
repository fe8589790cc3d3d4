#pragma once
// Every button press and release on the X server, as the independent RECORD observer of tests/linux/x11 sees
// them, with the server's own time of each on the tests' clock. It runs for the whole test program and sees
// xdotool's clicks and the program's played clicks alike; which is which follows from their order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tappadoo::x11::testing {
class ObserverProcess;
}

namespace e2e {

struct ObservedButton {
    bool press = false;  // false: release
    int button = 0;      // X button number: 1 left, 3 right
    int x = 0;           // root pixels
    int y = 0;
    double timeMs = 0;  // when the X server took it (its time stamp), on the tests' clock (NowMs)
};

// The X server stamps events with CLOCK_MONOTONIC in milliseconds, cut to 32 bits; `readMs` is a reading of
// that clock taken shortly after. The stamp on the full clock.
double ServerTimeOnOurClock(std::uint32_t serverMs, double readMs);

class ClickObserver {
public:
    explicit ClickObserver(const std::string& program);
    ~ClickObserver();
    ClickObserver(const ClickObserver&) = delete;
    ClickObserver& operator=(const ClickObserver&) = delete;

    // Whether the observer runs; if not, why.
    bool Running() const { return m_observer != nullptr; }
    const std::string& Error() const { return m_error; }

    // Everything seen since the last Clear().
    std::vector<ObservedButton> Events() const;
    std::vector<ObservedButton> Presses() const;
    size_t PressCount() const { return Presses().size(); }
    // Waits until `count` presses have been seen in all.
    bool WaitForPresses(size_t count, double timeoutMs) const;
    // Waits until a press of `button` at (x, y) has been seen after the first `from` presses.
    std::optional<ObservedButton> WaitForPress(int x, int y, int button, size_t from, double timeoutMs) const;
    // The release that follows the press after the first `pressesBefore` presses (a button acts on it).
    std::optional<ObservedButton> ReleaseAfter(size_t pressesBefore, double timeoutMs = 5000) const;
    void Clear();

private:
    std::unique_ptr<tappadoo::x11::testing::ObserverProcess> m_observer;
    std::string m_error;
    size_t m_cleared = 0;  // events before this index belong to earlier tests
};

}  // namespace e2e
