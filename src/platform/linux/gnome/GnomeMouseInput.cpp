#include "platform/linux/gnome/GnomeMouseInput.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "platform/linux/gnome/ShellAccess.h"
#include "platform/linux/gnome/StageCoordinates.h"

namespace tappadoo::gnome {
namespace {

// Windows' mouse-input flag bits, of which the core's flag values are made.
constexpr std::uint32_t kMoveBit = 0x0001;
constexpr std::uint32_t kAbsoluteBit = 0x8000;

double StageCoordinate(std::int64_t pixel) {
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    return static_cast<double>(std::clamp(pixel, -kLimit, kLimit));
}

}  // namespace

// What one playback thread knows: the monitor it plays onto, the buttons that may be down, whether it has
// said that the extension failed.
struct GnomeMouseInput::ThreadState {
    const GnomeMouseInput* owner = nullptr;
    std::optional<Monitor> primary;
    // From the moment a press is sent, whatever its answer: a shell that answers too late still carries it
    // out. A release that was sent clears it.
    bool leftMayBeDown = false;
    bool rightMayBeDown = false;
    bool failed = false;  // said once; the rest of the playback is dropped
};

GnomeMouseInput::GnomeMouseInput(ShellBus bus, session::SayLine say, ShellAccess* access)
    : m_bus(std::move(bus)), m_say(std::move(say)), m_access(access) {}

GnomeMouseInput::ThreadState& GnomeMouseInput::State() {
    thread_local ThreadState state;
    if (state.owner != this) {
        state = ThreadState{};
        state.owner = this;
    }
    return state;
}

void GnomeMouseInput::Failed(ThreadState& state, const CallResult& call) {
    if (!state.failed) {
        state.failed = true;
        m_say(
            "tappadoo: GNOME Shell's Tappadoo extension cannot play clicks; the rest of this playback is not "
            "played: " +
            call.ErrorText());
    }
    // The rest of the playback may take minutes: a button must not stay down that long.
    ReleaseButtons(state);
}

void GnomeMouseInput::ReleaseButtons(ThreadState& state) {
    for (const auto& [button, mayBeDown] :
         {std::pair{kLeftButton, &state.leftMayBeDown}, std::pair{kRightButton, &state.rightMayBeDown}}) {
        if (*mayBeDown) {
            *mayBeDown = false;
            // Whatever it answers, there is no other way to lift the button.
            m_bus.Call("PressButton", {QVariant::fromValue(button), QVariant(false)});
        }
    }
}

bool GnomeMouseInput::EnsureMonitor(ThreadState& state) {
    if (state.primary) {
        return true;
    }
    CallResult failure;
    state.primary = m_bus.PrimaryMonitor(&failure);
    if (!state.primary) {
        Failed(state, failure);
    }
    return state.primary.has_value();
}

void GnomeMouseInput::BeginPlayback() {
    ThreadState& state = State();
    state = ThreadState{};
    state.owner = this;
    CallResult failure;
    const std::optional<unsigned int> version = m_bus.Version(&failure);
    if (!version) {
        Failed(state, failure);
        return;
    }
    if (*version != kInterfaceVersion) {
        Failed(state, {false,
                       {},
                       QStringLiteral("org.tappadoo.Error.OtherVersion"),
                       QStringLiteral("the extension offers interface version %1, this program needs %2")
                           .arg(*version)
                           .arg(kInterfaceVersion)});
        return;
    }
    // Refused or unanswered, the user has been told already: nothing of this playback is played.
    if (m_access != nullptr && !m_access->Ensure()) {
        state.failed = true;
        return;
    }
    EnsureMonitor(state);
}

void GnomeMouseInput::EndPlayback() {
    ThreadState& state = State();
    ReleaseButtons(state);
    // The top bar's indicator goes with the virtual pointer.
    m_bus.Call("StopInput");
    state = ThreadState{};
}

void GnomeMouseInput::Press(ThreadState& state, unsigned int button, bool pressed) {
    (button == kLeftButton ? state.leftMayBeDown : state.rightMayBeDown) = pressed;
    const CallResult result = m_bus.Call("PressButton", {QVariant::fromValue(button), QVariant(pressed)});
    if (!result.ok) {
        Failed(state, result);
    }
}

void GnomeMouseInput::Send(std::uint32_t flags, int x, int y) {
    ThreadState& state = State();
    // Once a call failed, later events would land out of their order or on the wrong windows.
    if (state.failed) {
        return;
    }
    // In the order Windows applies them within one input: the move first, then the buttons.
    if ((flags & kMoveBit) != 0 && (flags & kAbsoluteBit) != 0) {
        if (!EnsureMonitor(state)) {
            return;
        }
        const StagePoint target = NormalisedToStage(x, y, *state.primary);
        const CallResult moved =
            m_bus.Call("MovePointer", {StageCoordinate(target.x), StageCoordinate(target.y)});
        if (!moved.ok) {
            Failed(state, moved);
            return;
        }
    }
    const struct {
        std::uint32_t flag;
        unsigned int button;
        bool press;
    } buttons[] = {{kMouseLeftDown, kLeftButton, true},
                   {kMouseLeftUp, kLeftButton, false},
                   {kMouseRightDown, kRightButton, true},
                   {kMouseRightUp, kRightButton, false}};
    for (const auto& b : buttons) {
        if ((flags & b.flag) != 0 && !state.failed) {
            Press(state, b.button, b.press);
        }
    }
}

}  // namespace tappadoo::gnome
