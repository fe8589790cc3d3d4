#include "play/Playback.h"

#include <system_error>

#include "ui/TappadooDlg.h"

namespace tappadoo {

// Calls queued on the UI thread outlive the playback when it is stopped; they find their state here.
struct CPlayback::Channel {
    enum class CallState { Pending, Running, Done, Abandoned };
    struct Call {
        std::function<void()> body;
        CallState state = CallState::Pending;
    };
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false;
};

CPlayback::CPlayback(CTappadooDlg& dlg, Platform& platform, Plan plan)
    : m_dlg(dlg),
      m_platform(platform),
      m_plan(std::move(plan)),
      m_wait(platform.clock.NewCancellableWait()),
      m_channel(std::make_shared<Channel>()) {}

CPlayback::~CPlayback() {
    Stop();
    Join();
}

void CPlayback::Start() {
    m_finished = false;
    try {
        m_thread = std::thread([this] {
            m_platform.mouse.BeginPlayback();
            CTappadooDlg::PlayThreadProc(this);
            m_platform.mouse.EndPlayback();
            m_finished = true;
        });
    } catch (const std::system_error&) {
        m_finished = true;
    }
}

void CPlayback::Stop() {
    m_stopRequested = true;
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->stopped = true;
    }
    m_channel->changed.notify_all();
    m_wait->Cancel();
}

void CPlayback::Abort() {
    m_aborted = true;
    Stop();
}

void CPlayback::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CPlayback::GetEvent(int index, CLICK_EVENT* out) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_plan.events.size()) {
        return false;
    }
    *out = m_plan.events[static_cast<std::size_t>(index)];
    return true;
}

bool CPlayback::RunOnUi(std::function<void()> call) {
    auto channel = m_channel;
    auto pending = std::make_shared<Channel::Call>();
    pending->body = std::move(call);
    {
        std::lock_guard lock(channel->mutex);
        if (channel->stopped) {
            return false;
        }
    }
    m_platform.ui.Post([channel, pending] {
        {
            std::lock_guard lock(channel->mutex);
            if (pending->state != Channel::CallState::Pending) {
                return;  // the worker gave up on it
            }
            pending->state = Channel::CallState::Running;
        }
        pending->body();
        {
            std::lock_guard lock(channel->mutex);
            pending->state = Channel::CallState::Done;
        }
        channel->changed.notify_all();
    });
    std::unique_lock lock(channel->mutex);
    channel->changed.wait(lock, [&] {
        return pending->state == Channel::CallState::Done ||
               (channel->stopped && pending->state == Channel::CallState::Pending);
    });
    if (pending->state == Channel::CallState::Done) {
        return true;
    }
    pending->state = Channel::CallState::Abandoned;
    return false;
}

bool CPlayback::WaitUntil(Ticks deadline) { return m_wait->WaitUntil(deadline); }

bool CPlayback::SleepFor(Ticks duration) { return m_wait->WaitUntil(m_platform.clock.Now() + duration); }

void CPlayback::Inject(const CLICK_EVENT& e) {
    std::uint32_t down = 0;
    std::uint32_t up = 0;
    if (e.type == EVENT_LEFT_CLICK) {
        down = kMouseLeftDown;
        up = kMouseLeftUp;
    } else if (e.type == EVENT_RIGHT_CLICK) {
        down = kMouseRightDown;
        up = kMouseRightUp;
    } else {
        return;
    }
    if (m_aborted) {
        return;
    }
    m_platform.mouse.Send(kMouseMoveAbsolute, e.x, e.y);
    m_platform.mouse.Send(down, 0, 0);
    m_platform.mouse.Send(up, 0, 0);
}

}  // namespace tappadoo
