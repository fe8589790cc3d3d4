#pragma once
// Every platform service as a fake, and a small scheduler that runs a playback worker against the virtual clock:
// it runs the UI thread's queued calls and moves the time only when the worker is waiting for it.
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fakes/FakeFileSystem.h"
#include "fakes/FakeUi.h"
#include "fakes/VirtualClock.h"
#include "platform/Platform.h"

namespace tappadoo::fakes {

struct ShownMessage {
    std::wstring text;
    std::wstring caption;
    MessageButtons buttons;
    MessageIcon icon;
    IWindow* owner;
};

class FakeMessageBox : public IMessageBox {
public:
    MessageResult Show(IWindow* owner, const std::wstring& text, const std::wstring& caption,
                       MessageButtons buttons, MessageIcon icon) override;
    std::vector<ShownMessage> shown;
    std::deque<MessageResult> answers;  // next answers; Ok when empty
    std::function<void(const ShownMessage&)> onShow;  // called while the box is up, when set
};

class FakeFileDialogs : public IFileDialogs {
public:
    std::optional<std::wstring> ChooseOpenPath(IWindow& owner, const FileDialogOptions& options) override;
    std::optional<std::wstring> ChooseSavePath(IWindow& owner, const FileDialogOptions& options) override;
    std::deque<std::optional<std::wstring>> answers;  // nullopt = Cancel; Cancel when empty
    std::vector<FileDialogOptions> openShown;
    std::vector<FileDialogOptions> saveShown;

private:
    std::optional<std::wstring> Answer();
};

class FakeTrayIcon : public ITrayIcon {
public:
    bool Add(IWindow& owner, MessageId callbackMessage, const std::wstring& tip) override;
    void Remove() override { ++removals; present = false; }
    bool accept = true;
    bool present = false;
    IWindow* owner = nullptr;
    MessageId callback = 0;
    std::wstring tip;
    int removals = 0;
};

class FakeScreen : public IScreen {
public:
    ScreenSize PrimaryScreenSize() const override { return size; }
    ScreenSize size{1920, 1080};
};

class FakeClickHook : public IClickHook {
public:
    int HookStart(IWindow& notify, int option) override;
    void HookStop() override { ++stops; running = false; }
    int result = 1;
    bool running = false;
    IWindow* target = nullptr;
    std::vector<int> options;
    int stops = 0;
};

struct SentInput {
    std::uint32_t flags;
    int x;
    int y;
    Ticks at;  // virtual time of the call
};

class FakeMouseInput : public IMouseInput {
public:
    explicit FakeMouseInput(const IClock& clock) : m_clock(clock) {}
    void Send(std::uint32_t flags, int x, int y) override;
    void BeginPlayback() override;
    void EndPlayback() override;
    std::vector<SentInput> Sent() const;
    // Every call in order: "begin", "send", "end", each with the calling thread.
    struct Call {
        std::string what;
        std::thread::id thread;
    };
    std::vector<Call> Calls() const;
    // The clicks as (down flag, x, y, time): one per move + down + up triple.
    std::size_t Count() const;

private:
    const IClock& m_clock;
    mutable std::mutex m_mutex;
    std::vector<SentInput> m_sent;
    std::vector<Call> m_calls;
};

class FakePlatform {
public:
    FakePlatform();

    // Runs the UI thread and the worker until the virtual time reaches `time` and nothing more can happen before
    // it. `workersAlive` tells how many worker threads may still act.
    void RunUntil(Ticks time, const std::function<int()>& workersAlive);
    // Pumps the UI thread until the worker is waiting for the clock or has ended (the time does not move).
    void Settle(const std::function<int()>& workersAlive);

    FakeUiThread ui;
    FakeWindowSystem windows{ui};
    FakeMessageBox messageBox;
    FakeFileDialogs fileDialogs;
    FakeTrayIcon tray;
    FakeScreen screen;
    FakeClickHook hook;
    VirtualClock clock;
    FakeMouseInput mouse{clock};
    FakeFileSystem files;
    Platform platform{windows, messageBox, fileDialogs, tray, screen, hook, mouse, clock, ui, files};

private:
    // Waits (in real time, briefly) until the worker is blocked on the clock, has queued a UI call, or ended.
    bool WaitQuiet(const std::function<int()>& workersAlive);
};

}  // namespace tappadoo::fakes
