#include "support/ReportWindow.h"

#include <time.h>

#include <cstdlib>

namespace tappadoo::x11::testing {

void PrintTo(const ClickReport& report, std::ostream* os) {
    *os << (report.message == WM_HOOK_LCLICK   ? "left"
            : report.message == WM_HOOK_RCLICK ? "right"
                                               : "other")
        << " at " << report.x << "," << report.y;
}

void ReportWindow::PostToWindow(MessageId message, WParam wParam, LParam lParam) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (std::this_thread::get_id() == m_reader) {
        ++m_postsFromReader;
    }
    ++m_posts;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({message, static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam)),
                           static_cast<std::int32_t>(static_cast<std::uint32_t>(lParam))});
        m_postTimes.push_back(static_cast<double>(now.tv_sec) * 1000.0 +
                              static_cast<double>(now.tv_nsec) / 1e6);
    }
    m_posted.notify_all();
}

std::vector<ClickReport> ReportWindow::Take(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_posted.wait_for(lock, timeout, [&] { return m_queue.size() >= count; });
    std::vector<ClickReport> taken(m_queue.begin(), m_queue.end());
    m_queue.clear();
    return taken;
}

std::vector<double> ReportWindow::PostTimes() {
    std::lock_guard lock(m_mutex);
    return m_postTimes;
}

IListView& ReportWindow::GetListView(int) {
    std::abort();  // the hook has no business with the list
}

}  // namespace tappadoo::x11::testing
