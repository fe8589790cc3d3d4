#include "platform/linux/kde/fake-input/FakeInputConnection.h"

#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/linux/kde/fake-input/FakeInputGlobal.h"
#include "platform/linux/kde/fake-input/WaylandRoundtrip.h"
#include "wayland/fake-input-client-protocol.h"

namespace tappadoo::kde {
namespace {

constexpr std::chrono::milliseconds kAnswerLimit{2000};
constexpr std::chrono::milliseconds kFlushLimit{1000};
// Measured on KWin 5.27 with software rendering: a click sent right after the device appeared was lost half
// the time, one sent 5 ms later never; the margin covers a busy machine.
constexpr std::chrono::milliseconds kSeatWarmUp{60};

// wl_fixed_t holds 24 integer bits; positions beyond that are far off every screen anyway.
wl_fixed_t FixedPixel(std::int64_t pixel) {
    constexpr std::int64_t kLimit = (std::int64_t{1} << 23) - 1;
    return wl_fixed_from_int(static_cast<int>(std::clamp(pixel, -kLimit, kLimit)));
}

}  // namespace

FakeInputConnection::Opened FakeInputConnection::Open() {
    FakeInputGlobal global = FindFakeInputGlobal();
    if (!global.reason.empty()) {
        Disconnect(global);
        return {nullptr, global.reason};
    }
    auto* fakeInput = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
        global.registry, global.name, &org_kde_kwin_fake_input_interface, kFakeInputVersion));
    std::unique_ptr<FakeInputConnection> connection(
        new FakeInputConnection(global.display, global.registry, fakeInput));
    org_kde_kwin_fake_input_authenticate(fakeInput, "Tappadoo", "plays back the mouse clicks it recorded");
    const WaitResult warmed = RoundtripWithin(global.display, kAnswerLimit);
    if (warmed != WaitResult::Done) {
        connection->m_closed = true;  // no second wait for a compositor that did not answer the first
        return {nullptr, warmed == WaitResult::Broken ? "the Wayland connection broke"
                                                      : "the Wayland compositor did not answer"};
    }
    std::this_thread::sleep_for(kSeatWarmUp);
    return {std::move(connection), {}};
}

FakeInputConnection::FakeInputConnection(wl_display* display, wl_registry* registry,
                                         org_kde_kwin_fake_input* fakeInput)
    : m_display(display), m_registry(registry), m_fakeInput(fakeInput) {}

FakeInputConnection::~FakeInputConnection() {
    Close();
    if (m_fakeInput != nullptr) {
        org_kde_kwin_fake_input_destroy(m_fakeInput);
    }
    if (m_registry != nullptr) {
        wl_registry_destroy(m_registry);
    }
    if (m_display != nullptr) {
        wl_display_disconnect(m_display);
    }
}

bool FakeInputConnection::Flush() {
    return FlushWithin(m_display, kFlushLimit) == WaitResult::Done;
}

bool FakeInputConnection::MoveTo(std::int64_t x, std::int64_t y) {
    org_kde_kwin_fake_input_pointer_motion_absolute(m_fakeInput, FixedPixel(x), FixedPixel(y));
    return Flush();
}

bool FakeInputConnection::Button(std::uint32_t evdevCode, bool pressed) {
    org_kde_kwin_fake_input_button(
        m_fakeInput, evdevCode, pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    return Flush();
}

void FakeInputConnection::Close() {
    if (m_display != nullptr && !m_closed && wl_display_get_error(m_display) == 0) {
        RoundtripWithin(m_display, kAnswerLimit);
    }
    m_closed = true;
}

}  // namespace tappadoo::kde
