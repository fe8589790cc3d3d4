#include "bench/PlaybackRun.h"

#include <algorithm>
#include <cstdio>

#include "bench/SystemClock.h"
#include "fakes/FakePlatform.h"
#include "ui/ControlIds.h"
#include "ui/TappadooDlg.h"

namespace tappadoo {

void BlockingUiThread::Post(std::function<void()> call) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(call));
    }
    m_posted.notify_one();
}

void BlockingUiThread::PumpFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    m_posted.wait_for(lock, limit, [&] { return !m_queue.empty(); });
    while (!m_queue.empty()) {
        auto call = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        call();
        lock.lock();
    }
}

std::optional<PlaybackRun> PlayOnce(const std::filesystem::path& file, int expectedEvents, IClock& clock,
                                    IMouseInput& mouse, ScreenSize screenSize) {
    BlockingUiThread ui;
    fakes::FakeUiThread unusedQueue;
    fakes::FakeWindowSystem windows(unusedQueue);
    fakes::FakeMessageBox messageBox;
    fakes::FakeFileDialogs fileDialogs;
    fakes::FakeTrayIcon tray;
    fakes::FakeScreen screen;
    screen.size = screenSize;
    fakes::FakeClickHook hook;
    fakes::FakeFileSystem files;  // the benchmark saves nothing
    Platform platform{windows, messageBox, fileDialogs, tray, screen, hook, mouse, clock, ui, files};

    CTappadooDlg dlg(platform);
    fakes::FakeWindow* main = windows.Open(IDD_MAIN, dlg);
    fileDialogs.answers.push_back(file.wstring());
    main->Click(IDC_LOAD);
    if (dlg.EventCount() != expectedEvents) {
        windows.Close(main);
        return std::nullopt;
    }

    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    main->Click(IDC_PLAY);
    while (dlg.m_nState == STATE_PLAYING) {
        ui.PumpFor(std::chrono::milliseconds(50));
    }
    PlaybackRun run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    run.cpuSeconds = ProcessCpuSeconds() - cpuBefore;
    windows.Close(main);
    return run;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace tappadoo
