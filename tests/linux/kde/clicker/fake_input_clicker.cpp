// fake_input_clicker: the KDE tests' own mouse, independent of the program's playback. It sends pointer moves
// and buttons to KWin through org_kde_kwin_fake_input on its own Wayland connection (WAYLAND_DISPLAY); KWin
// offers it the protocol only when a desktop entry names this executable (scripts/kde/session.sh --grant).
//
// Reads one command a line on stdin:
//   move X Y                       absolute move to the global logical pixel X, Y
//   press left|right               button down
//   release left|right             button up
//   click X Y left|right HOLD_MS   move, press, HOLD_MS milliseconds, release
//   wait MS                        MS milliseconds of nothing
// and prints `ready` once bound, authenticated and warmed up (nothing sent later is lost), then one line per
// event once it left for the compositor, N being CLOCK_MONOTONIC in microseconds:
//   move x=X y=Y monotonic_us=N
//   press button=left monotonic_us=N
//   release button=left monotonic_us=N
// Ends at the end of stdin (after KWin has taken everything) with status 0; with 3 when the protocol is not
// offered, 2 on a line it does not understand, 4 when the connection breaks.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "wayland/fake-input-client-protocol.h"

namespace {

long long MonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000;
}

void SleepMilliseconds(long milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

struct Globals {
    org_kde_kwin_fake_input* fakeInput = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
        globals->fakeInput == nullptr) {
        // Absolute motion needs version 3.
        if (version >= 3) {
            globals->fakeInput = static_cast<org_kde_kwin_fake_input*>(
                wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3));
        }
    }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

class Clicker {
public:
    Clicker(wl_display* display, org_kde_kwin_fake_input* fakeInput)
        : m_display(display), m_input(fakeInput) {}

    bool Move(double x, double y) {
        org_kde_kwin_fake_input_pointer_motion_absolute(m_input, wl_fixed_from_double(x),
                                                        wl_fixed_from_double(y));
        if (!Flush()) {
            return false;
        }
        std::printf("move x=%g y=%g monotonic_us=%lld\n", x, y, MonotonicMicroseconds());
        return true;
    }

    bool Button(const std::string& button, bool pressed) {
        org_kde_kwin_fake_input_button(
            m_input, button == "left" ? BTN_LEFT : BTN_RIGHT,
            pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        if (!Flush()) {
            return false;
        }
        std::printf("%s button=%s monotonic_us=%lld\n", pressed ? "press" : "release", button.c_str(),
                    MonotonicMicroseconds());
        return true;
    }

    bool Flush() {
        while (wl_display_flush(m_display) < 0) {
            if (errno != EAGAIN) {
                return false;
            }
            SleepMilliseconds(1);
        }
        return true;
    }

private:
    wl_display* m_display;
    org_kde_kwin_fake_input* m_input;
};

bool IsButton(const std::string& word) {
    return word == "left" || word == "right";
}

// One command; false with `error` set when the line is not understood.
bool Run(Clicker& clicker, const std::string& line, std::string& error, bool& broken) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) {
        return true;  // an empty line
    }
    double x = 0;
    double y = 0;
    std::string button;
    long milliseconds = 0;
    bool ok = true;
    if (command == "move" && words >> x >> y) {
        ok = clicker.Move(x, y);
    } else if ((command == "press" || command == "release") && words >> button && IsButton(button)) {
        ok = clicker.Button(button, command == "press");
    } else if (command == "click" && words >> x >> y >> button >> milliseconds && IsButton(button) &&
               milliseconds >= 0) {
        ok = clicker.Move(x, y) && clicker.Button(button, true);
        if (ok) {
            SleepMilliseconds(milliseconds);
            ok = clicker.Button(button, false);
        }
    } else if (command == "wait" && words >> milliseconds && milliseconds >= 0) {
        SleepMilliseconds(milliseconds);
    } else {
        error = "not understood: " + line;
        return false;
    }
    std::string rest;
    if (words >> rest) {
        error = "not understood: " + line;
        return false;
    }
    broken = !ok;
    return true;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "fake_input_clicker: no Wayland display (WAYLAND_DISPLAY=%s)\n",
                     std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "");
        return 4;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "fake_input_clicker: the Wayland connection broke\n");
        return 4;
    }
    if (globals.fakeInput == nullptr) {
        std::fprintf(
            stderr,
            "fake_input_clicker: the compositor does not offer org_kde_kwin_fake_input (version 3) to "
            "this program\n");
        return 3;
    }
    org_kde_kwin_fake_input_authenticate(globals.fakeInput, "Tappadoo tests", "independent input for tests");
    // Without a real mouse the seat has a pointer only once this connection's device exists: a click sent as
    // soon as it appeared was lost about half the time here, none sent 5 ms later.
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "fake_input_clicker: the Wayland connection broke\n");
        return 4;
    }
    SleepMilliseconds(200);
    std::printf("ready\n");

    Clicker clicker(display, globals.fakeInput);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::string error;
        bool broken = false;
        if (!Run(clicker, line, error, broken)) {
            std::fprintf(stderr, "fake_input_clicker: %s\n", error.c_str());
            return 2;
        }
        if (broken) {
            std::fprintf(stderr, "fake_input_clicker: the Wayland connection broke\n");
            return 4;
        }
    }
    const int result = wl_display_roundtrip(display) < 0 ? 4 : 0;
    wl_display_disconnect(display);
    return result;
}
