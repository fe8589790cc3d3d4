#pragma once
// What the playback benchmarks share: a UI thread for the main thread, the main window on fake services but
// the given clock and input, and percentiles.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Platform.h"

namespace tappadoo {

// The benchmark's UI thread: the main thread sleeps until a call is posted.
class BlockingUiThread : public IUiThread {
public:
    void Post(std::function<void()> call) override;
    void PumpFor(std::chrono::milliseconds limit);

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_queue;
};

struct PlaybackRun {
    double wallSeconds = 0;
    double cpuSeconds = 0;  // of the whole process while playing
};

// Loads the event file into the main window through Load and plays it once through Play, with the real
// playback worker on `clock` and `mouse`; every other service is a fake, the primary screen `screen`. nullopt
// when the file did not load as `expectedEvents` events.
std::optional<PlaybackRun> PlayOnce(const std::filesystem::path& file, int expectedEvents, IClock& clock,
                                    IMouseInput& mouse, ScreenSize screen);

// The value below which the fraction `p` of `values` lies (nearest rank).
double Percentile(std::vector<double> values, double p);

}  // namespace tappadoo
