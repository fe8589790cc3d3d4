#include "platform/linux/kde/fake-input/FakeInputMouse.h"

#include <atomic>
#include <memory>
#include <utility>

#include "events/EventTexts.h"
#include "platform/linux/kde/fake-input/FakeInputConnection.h"

namespace tappadoo::kde {
namespace {

// Windows' mouse-input flag bits, of which the core's flag values are made.
constexpr std::uint32_t kMoveBit = 0x0001;
constexpr std::uint32_t kAbsoluteBit = 0x8000;

std::atomic<std::uint64_t> g_nextSerial{1};

}  // namespace

// What one playback thread has: its connection, the monitor it plays onto, the buttons it holds, whether it
// has said that input failed. The thread's end closes a connection no EndPlayback closed.
struct FakeInputMouse::ThreadState {
    std::uint64_t owner = 0;
    bool opened = false;
    std::unique_ptr<FakeInputConnection> connection;
    MonitorRect primary;
    bool leftHeld = false;
    bool rightHeld = false;
    bool failed = false;  // said once; the rest of the playback is dropped
};

FakeInputMouse::FakeInputMouse(std::function<MonitorRect()> primaryMonitor, session::SayLine say)
    : m_serial(g_nextSerial++), m_primaryMonitor(std::move(primaryMonitor)), m_say(std::move(say)) {}

FakeInputMouse::~FakeInputMouse() = default;

FakeInputMouse::ThreadState& FakeInputMouse::State() {
    thread_local ThreadState state;
    if (state.owner != m_serial) {
        state = ThreadState{};
        state.owner = m_serial;
    }
    return state;
}

void FakeInputMouse::Failed(ThreadState& state, const std::string& reason) {
    state.connection.reset();
    if (!state.failed) {
        state.failed = true;
        m_say("tappadoo: KWin's fake input cannot play clicks; the rest of this playback is not played: " +
              reason);
    }
}

void FakeInputMouse::Open(ThreadState& state) {
    state = ThreadState{};
    state.owner = m_serial;
    state.opened = true;
    state.primary = m_primaryMonitor();
    FakeInputConnection::Opened opened = FakeInputConnection::Open();
    if (!opened.connection) {
        Failed(state, opened.reason);
        return;
    }
    state.connection = std::move(opened.connection);
}

void FakeInputMouse::BeginPlayback() {
    Open(State());
}

void FakeInputMouse::EndPlayback() {
    ThreadState& state = State();
    // After a failure there is no connection left to release a button with: KWin released it with the device.
    if (state.connection && state.leftHeld) {
        Press(state, kButtonLeft, false);
    }
    if (state.connection && state.rightHeld) {
        Press(state, kButtonRight, false);
    }
    if (state.connection) {
        state.connection->Close();
    }
    state = ThreadState{};
    state.owner = m_serial;
}

void FakeInputMouse::Press(ThreadState& state, std::uint32_t button, bool pressed) {
    if (!state.connection->Button(button, pressed)) {
        Failed(state, "the Wayland connection broke");
        return;
    }
    (button == kButtonLeft ? state.leftHeld : state.rightHeld) = pressed;
}

void FakeInputMouse::Send(std::uint32_t flags, int x, int y) {
    ThreadState& state = State();
    if (!state.opened) {
        Open(state);
    }
    // Once input failed, later events would land out of their order or on the wrong windows.
    if (state.failed) {
        return;
    }
    // In the order Windows applies them within one input: the move first, then the buttons.
    if ((flags & kMoveBit) != 0 && (flags & kAbsoluteBit) != 0) {
        const std::int64_t targetX = state.primary.x + NormalisedToPixel(x, state.primary.width);
        const std::int64_t targetY = state.primary.y + NormalisedToPixel(y, state.primary.height);
        if (!state.connection->MoveTo(targetX, targetY)) {
            Failed(state, "the Wayland connection broke");
            return;
        }
    }
    const struct {
        std::uint32_t flag;
        std::uint32_t button;
        bool press;
    } buttons[] = {{kMouseLeftDown, kButtonLeft, true},
                   {kMouseLeftUp, kButtonLeft, false},
                   {kMouseRightDown, kButtonRight, true},
                   {kMouseRightUp, kButtonRight, false}};
    for (const auto& b : buttons) {
        if ((flags & b.flag) != 0 && !state.failed) {
            Press(state, b.button, b.press);
        }
    }
}

}  // namespace tappadoo::kde
