#include "fakes/FakePlatform.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace tappadoo::fakes {

MessageResult FakeMessageBox::Show(IWindow* owner, const std::wstring& text, const std::wstring& caption,
                                   MessageButtons buttons, MessageIcon icon) {
    shown.push_back({text, caption, buttons, icon, owner});
    if (onShow) {
        onShow(shown.back());
    }
    if (answers.empty()) {
        return MessageResult::Ok;
    }
    MessageResult answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::wstring> FakeFileDialogs::Answer() {
    if (answers.empty()) {
        return std::nullopt;
    }
    auto answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::wstring> FakeFileDialogs::ChooseOpenPath(IWindow&, const FileDialogOptions& options) {
    openShown.push_back(options);
    return Answer();
}

std::optional<std::wstring> FakeFileDialogs::ChooseSavePath(IWindow&, const FileDialogOptions& options) {
    saveShown.push_back(options);
    return Answer();
}

bool FakeTrayIcon::Add(IWindow& window, MessageId callbackMessage, const std::wstring& text) {
    owner = &window;
    callback = callbackMessage;
    tip = text;
    present = accept;
    return accept;
}

int FakeClickHook::HookStart(IWindow& notify, int option) {
    target = &notify;
    options.push_back(option);
    running = result != 0;
    return result;
}

void FakeMouseInput::Send(std::uint32_t flags, int x, int y) {
    const Ticks at = m_clock.Now();
    std::lock_guard lock(m_mutex);
    m_sent.push_back({flags, x, y, at});
    m_calls.push_back({"send", std::this_thread::get_id()});
}

void FakeMouseInput::BeginPlayback() {
    std::lock_guard lock(m_mutex);
    m_calls.push_back({"begin", std::this_thread::get_id()});
}

void FakeMouseInput::EndPlayback() {
    std::lock_guard lock(m_mutex);
    m_calls.push_back({"end", std::this_thread::get_id()});
}

std::vector<FakeMouseInput::Call> FakeMouseInput::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<SentInput> FakeMouseInput::Sent() const {
    std::lock_guard lock(m_mutex);
    return m_sent;
}

std::size_t FakeMouseInput::Count() const {
    std::lock_guard lock(m_mutex);
    return m_sent.size();
}

FakePlatform::FakePlatform() = default;

bool FakePlatform::WaitQuiet(const std::function<int()>& workersAlive) {
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + seconds(10);
    for (int look = 0; steady_clock::now() < giveUp; ++look) {
        if (ui.HasQueued()) {
            return true;
        }
        const int alive = workersAlive();
        if (alive == 0 || clock.BlockedWaiters() >= alive) {
            // Look once more: the worker may have queued a call just before blocking.
            return true;
        }
        // The worker usually gets there within microseconds: yield to it first. A sleep, however short, lasts
        // a whole timer tick on some systems (a millisecond or more under Windows), which made every played
        // event cost that much.
        if (look < 2000) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(microseconds(100));
        }
    }
    return false;
}

void FakePlatform::Settle(const std::function<int()>& workersAlive) {
    for (;;) {
        if (!WaitQuiet(workersAlive)) {
            throw std::runtime_error("the worker neither waits nor ends");
        }
        if (ui.Pump() == 0) {
            return;
        }
    }
}

void FakePlatform::RunUntil(Ticks time, const std::function<int()>& workersAlive) {
    for (;;) {
        Settle(workersAlive);
        if (clock.Now() >= time) {
            return;
        }
        const std::optional<Ticks> next = clock.EarliestDeadline();
        clock.AdvanceTo(next && *next < time ? *next : time);
    }
}

}  // namespace tappadoo::fakes
