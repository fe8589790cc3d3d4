#pragma once
// A notify window that keeps the hook's reports.
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/Window.h"

namespace tappadoo::kde::test {

struct Report {
    MessageId message;
    std::intptr_t x;
    std::intptr_t y;
    long long monotonicUs;  // CLOCK_MONOTONIC when it was posted
};

class ReportWindow final : public IWindow {
public:
    ReportWindow() = default;
    // `onReport` is told of each report as it comes.
    explicit ReportWindow(std::function<void(const Report&)> onReport) : m_onReport(std::move(onReport)) {}

    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    ScreenRect GetWindowRect() const override { return {}; }
    void SetCaption(const std::wstring&) override {}
    void SetTopmost() override {}
    void SetAppIcon() override {}
    // The hook posts on the UI thread, the test's own.
    void PostToWindow(MessageId message, WParam wParam, LParam lParam) override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        reports.push_back({message, static_cast<std::intptr_t>(wParam), static_cast<std::intptr_t>(lParam),
                           static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000});
        if (m_onReport) {
            m_onReport(reports.back());
        }
    }
    void EnableControl(int, bool) override {}
    void SetControlText(int, const std::wstring&) override {}
    std::wstring GetControlText(int) const override { return {}; }
    bool IsControlChecked(int) const override { return false; }
    IListView& GetListView(int) override { std::abort(); }  // the hook never asks for one

    std::vector<Report> reports;

private:
    std::function<void(const Report&)> m_onReport;
};

}  // namespace tappadoo::kde::test
