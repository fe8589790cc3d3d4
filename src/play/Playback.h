#pragma once
// One playback: its own copy of the events and settings, its worker thread and its own stop signal, so that
// a stopped worker can never act for a later playback.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "events/ClickEvent.h"
#include "platform/Platform.h"

namespace tappadoo {

class CTappadooDlg;

class CPlayback {
public:
    struct Plan {
        std::vector<CLICK_EVENT> events;  // the table at the start; unchanged while playing
        int intervalSeconds = 0;          // pause between passes
        bool repeat = false;
    };

    CPlayback(CTappadooDlg& dlg, Platform& platform, Plan plan);
    ~CPlayback();  // stops and waits for the worker
    CPlayback(const CPlayback&) = delete;
    CPlayback& operator=(const CPlayback&) = delete;

    // Starts the worker. If no thread can be started, nothing happens (the windows stay playing until Stop).
    void Start();
    // Ends the worker at its next check, without sending anything; every wait returns at once. Any thread.
    void Stop();
    // Stop, and no further input, not even for an event already found due (the window is closing).
    void Abort();
    // Waits for the worker to end. UI thread only, and only after Stop: the worker never waits for the UI
    // thread once stopped, so this cannot deadlock.
    void Join();
    bool IsFinished() const { return m_finished.load(); }

    // --- used by the worker ---
    CTappadooDlg& Dialog() const { return m_dlg; }
    const Plan& GetPlan() const { return m_plan; }
    bool IsStopped() const { return m_stopRequested.load(); }
    bool GetEvent(int index, CLICK_EVENT* out) const;
    // Runs `call` on the UI thread and waits until it has run. False (and `call` never runs) when the playback
    // was stopped first.
    bool RunOnUi(std::function<void()> call);
    // Waits until the clock reaches `deadline`; false when stopped.
    bool WaitUntil(Ticks deadline);
    bool SleepFor(Ticks duration);
    IClock& Clock() const { return m_platform.clock; }
    // One pointer move and click for the event (nothing for other types).
    void Inject(const CLICK_EVENT& e);

private:
    struct Channel;
    CTappadooDlg& m_dlg;
    Platform& m_platform;
    const Plan m_plan;
    std::unique_ptr<ICancellableWait> m_wait;
    std::shared_ptr<Channel> m_channel;  // shared with calls still queued on the UI thread
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_aborted{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

}  // namespace tappadoo
