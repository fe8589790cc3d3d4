// How precisely the player fires: plays a recording of irregularly spaced clicks through the real worker with
// the system clock, records the moment of every injected click, and prints how late each one came, and how
// much CPU time the process used while playing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <vector>

#include "bench/PlaybackRun.h"
#include "bench/SystemClock.h"

using namespace tappadoo;

namespace {

class RecordingInjector : public IMouseInput {
public:
    explicit RecordingInjector(const IClock& clock) : m_clock(clock) {}
    void Send(std::uint32_t flags, int, int) override {
        if (flags == kMouseMoveAbsolute) {
            std::lock_guard lock(m_mutex);
            m_moves.push_back(m_clock.Now());
        }
    }
    std::vector<Ticks> Moves() {
        std::lock_guard lock(m_mutex);
        return m_moves;
    }

private:
    const IClock& m_clock;
    std::mutex m_mutex;
    std::vector<Ticks> m_moves;
};

}  // namespace

int main() {
    constexpr int kClicks = 60;
    // Irregular spacing between 40 and 160 ms, the same every run; the first click at the pass start.
    std::mt19937 spacing(20261215);
    std::vector<std::int64_t> times{1};
    for (int i = 1; i < kClicks; ++i) {
        times.push_back(times.back() + static_cast<std::int64_t>(400'000 + spacing() % 1'200'000));
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tappadoo-bench.me";
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < kClicks; ++i) {
            out << (i % 2) << ',' << 1000 + i << ',' << 2000 + i << ',' << times[static_cast<std::size_t>(i)]
                << "\r\n";
        }
        out << "2,0,0," << times.back() + 2'000'000 << "\r\n";
    }

    std::unique_ptr<IClock> clock = MakeSystemClock();
    RecordingInjector injector(*clock);
    const std::optional<PlaybackRun> run = PlayOnce(file, kClicks + 1, *clock, injector, {1920, 1080});
    std::filesystem::remove(file);
    if (!run) {
        std::fprintf(stderr, "the recording did not load\n");
        return 1;
    }

    const std::vector<Ticks> moves = injector.Moves();
    if (moves.size() != static_cast<std::size_t>(kClicks)) {
        std::fprintf(stderr, "expected %d clicks, saw %zu\n", kClicks, moves.size());
        return 1;
    }
    // Lateness against the first click, which fires at the pass start.
    std::vector<double> lateMs;
    for (std::size_t i = 1; i < moves.size(); ++i) {
        const double expected = static_cast<double>(times[i] - times[0]);
        const double actual = static_cast<double>(moves[i] - moves[0]);
        lateMs.push_back((actual - expected) / static_cast<double>(kTicksPerMillisecond));
    }
    std::printf("playback of %d clicks over %.2f s\n", kClicks, run->wallSeconds);
    std::printf("lateness ms: min %.3f  median %.3f  p99 %.3f  max %.3f\n", Percentile(lateMs, 0.0),
                Percentile(lateMs, 0.5), Percentile(lateMs, 0.99), Percentile(lateMs, 1.0));
    std::printf("cpu: %.3f s of %.2f s wall = %.2f%% of one core\n", run->cpuSeconds, run->wallSeconds,
                100.0 * run->cpuSeconds / run->wallSeconds);
    return 0;
}
