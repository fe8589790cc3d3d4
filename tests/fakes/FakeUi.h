#pragma once
// Fake windows and UI thread. The test's own thread plays the UI thread: queued calls and posted messages run
// only when the test pumps them, in the order they were queued.
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/FakeListView.h"
#include "platform/UiThread.h"
#include "platform/WindowSystem.h"

namespace tappadoo::fakes {

class FakeUiThread : public IUiThread {
public:
    void Post(std::function<void()> call) override;
    // Runs queued calls until the queue is empty; returns how many ran.
    int Pump();
    bool HasQueued() const;
    // Drops every queued call without running it (the UI is gone).
    void DropAll();

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};

struct FakeControl {
    bool enabled = true;
    bool checked = false;
    std::wstring text;
};

class FakeWindow : public IWindow {
public:
    FakeWindow(int templateId, IDialogHandler& handler, FakeUiThread& ui);
    ~FakeWindow() override;
    FakeWindow(const FakeWindow&) = delete;
    FakeWindow& operator=(const FakeWindow&) = delete;

    void Show() override { SetVisible(true); }
    void Hide() override { SetVisible(false); }
    bool IsVisible() const override { return visible; }
    ScreenRect GetWindowRect() const override { return rect; }
    void SetCaption(const std::wstring& text) override { caption = text; }
    void SetTopmost() override { topmost = true; }
    void SetAppIcon() override { appIconSet = true; }
    void PostToWindow(MessageId message, WParam wParam, LParam lParam) override;
    void EnableControl(int controlId, bool enable) override;
    void SetControlText(int controlId, const std::wstring& text) override;
    std::wstring GetControlText(int controlId) const override;
    bool IsControlChecked(int controlId) const override;
    IListView& GetListView(int controlId) override;

    // What a user does.
    // Clicks a button: nothing happens when it is disabled or the window is hidden, as on screen.
    bool Click(int controlId);
    void SetChecked(int controlId, bool checked) { controls[controlId].checked = checked; }
    void Type(int controlId, const std::wstring& text) { controls[controlId].text = text; }
    // A key press as the window system would see it; returns the handler's verdict.
    PreTranslate PressKey(WParam key);
    // Delivers a message synchronously, as SendMessage would.
    std::optional<LParam> Send(MessageId message, WParam wParam = 0, LParam lParam = 0);

    FakeListView& List(int controlId) { return lists[controlId]; }
    bool IsEnabled(int controlId) const;

    const int templateId;
    IDialogHandler& handler;
    bool visible = false;
    bool topmost = false;
    bool appIconSet = false;
    std::wstring caption;
    ScreenRect rect;
    std::map<int, FakeControl> controls;
    std::map<int, FakeListView> lists;
    // Every enable/disable in call order: (control id, enabled).
    std::vector<std::pair<int, bool>> enableCalls;

private:
    void SetVisible(bool show);
    FakeUiThread& m_ui;
    // Messages still queued for a destroyed window are dropped, as the window system drops them.
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};

class FakeWindowSystem : public IWindowSystem {
public:
    explicit FakeWindowSystem(FakeUiThread& ui) : m_ui(ui) {}

    // Runs `modalScript` with the open main window in place of a message loop, then closes the window.
    int RunModal(int templateId, IDialogHandler& handler) override;
    std::unique_ptr<IWindow> CreateModeless(int templateId, IDialogHandler& handler, IWindow& owner) override;

    // Opens a dialog the way RunModal does, but leaves it open for the test to drive.
    FakeWindow* Open(int templateId, IDialogHandler& handler);
    // Closes it: the handler's OnDestroy runs, then the window goes.
    void Close(FakeWindow* window);

    std::function<void(FakeWindow& main)> modalScript;
    bool failModeless = false;
    FakeWindow* main = nullptr;      // the open main window
    FakeWindow* progress = nullptr;  // the open modeless window
    int modalRuns = 0;

private:
    FakeUiThread& m_ui;
    std::unique_ptr<FakeWindow> m_main;
};

}  // namespace tappadoo::fakes
