#pragma once
// One Wayland connection to KWin with its fake-input protocol bound: absolute pointer moves and button
// changes that KWin injects as a device of its own, so every window, native or XWayland, gets them as real
// input.
#include <cstdint>
#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;

namespace tappadoo::kde {

// evdev button codes, which the protocol carries.
inline constexpr std::uint32_t kButtonLeft = 0x110;
inline constexpr std::uint32_t kButtonRight = 0x111;

class FakeInputConnection {
public:
    struct Opened;

    // Connects to $WAYLAND_DISPLAY, binds org_kde_kwin_fake_input, authenticates and warms the seat up:
    // without a real mouse the seat has a pointer only once this connection's device exists, and a click sent
    // as soon as it appeared could reach no window. On failure, `reason` says why.
    static Opened Open();

    ~FakeInputConnection();
    FakeInputConnection(const FakeInputConnection&) = delete;
    FakeInputConnection& operator=(const FakeInputConnection&) = delete;

    // Each sends one request and flushes it; false once the connection is broken.
    bool MoveTo(std::int64_t x, std::int64_t y);
    bool Button(std::uint32_t evdevCode, bool pressed);
    // Waits (briefly) until KWin took everything sent: KWin drops what it has not handled when the connection
    // goes, and the device with it. Destroying the connection closes it first.
    void Close();

private:
    FakeInputConnection(wl_display* display, wl_registry* registry, org_kde_kwin_fake_input* fakeInput);
    bool Flush();

    wl_display* m_display;
    wl_registry* m_registry;
    org_kde_kwin_fake_input* m_fakeInput;
    bool m_closed = false;
};

struct FakeInputConnection::Opened {
    std::unique_ptr<FakeInputConnection> connection;
    std::string reason;  // why there is no connection
};

}  // namespace tappadoo::kde
