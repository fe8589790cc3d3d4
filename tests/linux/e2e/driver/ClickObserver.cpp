#include "ClickObserver.h"

#include <cmath>

#include "Log.h"
#include "Poll.h"
#include "support/ObserverProcess.h"

namespace e2e {

using tappadoo::x11::testing::ObservedEvent;
using tappadoo::x11::testing::ObserverProcess;

double ServerTimeOnOurClock(std::uint32_t serverMs, double readMs) {
    constexpr double kWrapMs = 4294967296.0;
    const double read = std::floor(readMs);
    // How far the stamp lies behind the reading, in (-2^31, 2^31] ms: a stamp cannot be weeks away from it.
    double behind = std::fmod(read, kWrapMs) - static_cast<double>(serverMs);
    if (behind <= -kWrapMs / 2) {
        behind += kWrapMs;
    } else if (behind > kWrapMs / 2) {
        behind -= kWrapMs;
    }
    return read - behind;
}

ClickObserver::ClickObserver(const std::string& program)
    : m_observer(ObserverProcess::Start(program, /*motion=*/false, &m_error)) {}

ClickObserver::~ClickObserver() = default;

std::vector<ObservedButton> ClickObserver::Events() const {
    std::vector<ObservedButton> buttons;
    if (!m_observer) {
        return buttons;
    }
    const std::vector<ObservedEvent> events = m_observer->Events();
    for (size_t i = m_cleared; i < events.size(); ++i) {
        const ObservedEvent& event = events[i];
        if (event.kind == ObservedEvent::Kind::Motion) {
            continue;
        }
        buttons.push_back({event.kind == ObservedEvent::Kind::Press, event.button, event.x, event.y,
                           ServerTimeOnOurClock(event.serverMs, event.monotonicMs)});
    }
    return buttons;
}

std::vector<ObservedButton> ClickObserver::Presses() const {
    std::vector<ObservedButton> presses;
    for (const ObservedButton& event : Events()) {
        if (event.press) {
            presses.push_back(event);
        }
    }
    return presses;
}

bool ClickObserver::WaitForPresses(size_t count, double timeoutMs) const {
    return WaitUntil([&] { return PressCount() >= count; }, timeoutMs);
}

std::optional<ObservedButton> ClickObserver::WaitForPress(int x, int y, int button, size_t from,
                                                          double timeoutMs) const {
    std::optional<ObservedButton> found;
    WaitUntil(
        [&] {
            const std::vector<ObservedButton> presses = Presses();
            for (size_t i = from; i < presses.size(); ++i) {
                if (presses[i].x == x && presses[i].y == y && presses[i].button == button) {
                    found = presses[i];
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    if (!found) {
        Log("observer: no press of button " + std::to_string(button) + " at " + std::to_string(x) + "," +
            std::to_string(y));
    }
    return found;
}

std::optional<ObservedButton> ClickObserver::ReleaseAfter(size_t pressesBefore, double timeoutMs) const {
    std::optional<ObservedButton> found;
    WaitUntil(
        [&] {
            size_t presses = 0;
            for (const ObservedButton& event : Events()) {
                if (event.press) {
                    ++presses;
                } else if (presses == pressesBefore + 1) {
                    found = event;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

void ClickObserver::Clear() {
    if (m_observer) {
        m_cleared = m_observer->Events().size();
    }
}

}  // namespace e2e
