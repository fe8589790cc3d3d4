#pragma once
// A stand-in for the program's main window as the click hook sees it: PostToWindow queues each report for the
// test's own thread, the way a real window's message queue hands them to the UI thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/Window.h"

namespace tappadoo::x11::testing {

struct ClickReport {
    MessageId message = 0;
    int x = 0;  // read back through 32 bits, as the recorder reads them
    int y = 0;
    bool operator==(const ClickReport&) const = default;
};

void PrintTo(const ClickReport& report, std::ostream* os);

class ReportWindow final : public IWindow {
public:
    // Takes the reports queued so far, waiting until there are at least `count` or `timeout` has passed.
    std::vector<ClickReport> Take(std::size_t count, std::chrono::milliseconds timeout);
    // Reports posted from the thread that reads them: the hook must post from its own.
    int PostsFromReaderThread() const { return m_postsFromReader.load(); }
    // Reports posted so far, taken or not.
    int PostCount() const { return m_posts.load(); }
    // When each report so far was posted, in CLOCK_MONOTONIC milliseconds (on the hook's thread).
    std::vector<double> PostTimes();

    void PostToWindow(MessageId message, WParam wParam, LParam lParam) override;

    // The rest of a window does not concern the hook.
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    ScreenRect GetWindowRect() const override { return {}; }
    void SetCaption(const std::wstring&) override {}
    void SetTopmost() override {}
    void SetAppIcon() override {}
    void EnableControl(int, bool) override {}
    void SetControlText(int, const std::wstring&) override {}
    std::wstring GetControlText(int) const override { return {}; }
    bool IsControlChecked(int) const override { return false; }
    IListView& GetListView(int) override;

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<ClickReport> m_queue;
    std::vector<double> m_postTimes;
    const std::thread::id m_reader = std::this_thread::get_id();
    std::atomic<int> m_postsFromReader{0};
    std::atomic<int> m_posts{0};
};

}  // namespace tappadoo::x11::testing
