// Many short sessions of random use through the fakes on the virtual clock: recordings with hundreds of
// click reports and stray reports after Stop, playback stopped, restarted or cut short by closing the
// window at random moments, with the worker left to race the UI thread. Every round checks that nothing
// hangs, no worker outlives its playback, nothing is played after the close and the table keeps its limits.
//
// Each run draws a new seed; a failing round prints its own seed, and
//   TAPPADOO_STRESS_SEED=<seed> TAPPADOO_STRESS_ROUNDS=1 core_tests --gtest_filter='SessionStress.*'
// replays exactly that round. TAPPADOO_STRESS_ROUNDS alone sets the number of rounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ui/DialogFixture.h"

namespace tappadoo::testing {
namespace {

constexpr Ticks kMs = kTicksPerMillisecond;
#ifdef _WIN32
// Under Wine every wake of a thread costs far more; the native runs, plain and under the sanitizers, take the
// full number of rounds through the same core.
constexpr int kDefaultRounds = 40;
#else
constexpr int kDefaultRounds = 120;
#endif

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : otherwise;
}

// A hang would stop the whole test program with nothing to replay: when the rounds make no progress for
// this long, the watch prints the round's seed and step and ends the program.
class HangWatch {
public:
    explicit HangWatch(std::chrono::seconds limit) : m_limit(limit), m_thread([this] { Watch(); }) {}
    ~HangWatch() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

    void Step(std::uint64_t seed, const char* step) {
        {
            std::lock_guard lock(m_mutex);
            m_seed = seed;
            m_step = step;
            ++m_progress;
        }
        m_changed.notify_all();
    }

private:
    void Watch() {
        std::unique_lock lock(m_mutex);
        while (!m_done) {
            const std::uint64_t seen = m_progress;
            if (!m_changed.wait_for(lock, m_limit, [&] { return m_done || m_progress != seen; })) {
                std::fprintf(stderr, "stress round with seed %llu hangs in: %s\n",
                             static_cast<unsigned long long>(m_seed), m_step);
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::uint64_t m_progress = 0;
    std::uint64_t m_seed = 0;
    const char* m_step = "";
    std::thread m_thread;
};

class SessionStress : public DialogFixture {
protected:
    struct Report {
        MessageId message;
        int x;
        int y;
    };

    void RunRound(std::uint64_t seed);
    // Names the step the round is in, for the hang watch, and counts the steps taken and their real time
    // (null ends the last step).
    void Step(const char* name) {
        const auto now = std::chrono::steady_clock::now();
        if (m_step != nullptr) {
            m_steps[m_step].time += now - m_stepStart;
        }
        m_step = name;
        m_stepStart = now;
        if (name != nullptr) {
            m_watch->Step(m_seed, name);
            ++m_steps[name].count;
        }
    }

    // A fresh main window on the same fakes, as when the program is started again.
    void Restart() {
        if (fake.windows.main != nullptr) {
            Close();
        }
        dlg = std::make_unique<CTappadooDlg>(fake.platform);
        Open();
    }

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool OneIn(int n) { return Between(1, n) == 1; }

    // Record, `count` reports at distinct pixels clear of both windows, Stop, then stray reports: some queued
    // behind the stop message, some after it was handled. Or the window is closed while recording.
    void RecordRound(int count);
    // Play the table, then Stop, Stop and Play again, let it end, or close the window, at a random moment.
    void PlayRound();
    // Moves the virtual time on by a random amount, sometimes letting the worker catch up first, sometimes
    // acting at once while it still runs.
    void RandomMoment(Ticks passLength);
    void CloseAndCheckNothingFollows();
    void ExpectClicksOfTheTable(std::size_t fromInput, bool wholePass);
    void ExpectWholeClicks(std::size_t fromInput);

    std::mt19937_64 m_random;
    std::uint64_t m_seed = 0;
    HangWatch* m_watch = nullptr;
    struct StepFigures {
        int count = 0;
        std::chrono::steady_clock::duration time{};
    };
    std::map<std::string, StepFigures> m_steps;
    const char* m_step = nullptr;
    std::chrono::steady_clock::time_point m_stepStart;
};

void SessionStress::RecordRound(int count) {
    Step(count > RECORD_CLICK_LIMIT ? "Record beyond the limit" : "Record");
    fake.messageBox.answers.push_back(MessageResult::Ok);  // clearing the table, if it asks
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    fake.messageBox.answers.clear();
    ASSERT_EQ(dlg->m_nState, STATE_RECORDING);

    std::vector<Report> reports;
    const int firstX =
        Between(1200, 1400);  // right of both windows; distinct columns defeat the repeat filter
    for (int i = 0; i < count; ++i) {
        reports.push_back({OneIn(3) ? WM_HOOK_RCLICK : WM_HOOK_LCLICK, firstX + i, Between(0, 1079)});
        fake.clock.AdvanceBy(static_cast<Ticks>(Between(0, 40)) * kMs);
        HookClick(reports.back().message, reports.back().x, reports.back().y);
    }
    EXPECT_LE(dlg->EventCount(), RECORD_CLICK_LIMIT);
    if (count > RECORD_CLICK_LIMIT) {  // a report beyond the limit shows it
        EXPECT_EQ(Status(), L"  Event Count MAX!!! ");
    }
    if (OneIn(6)) {
        Step("close while recording");
        CloseAndCheckNothingFollows();
        return;
    }

    Step("Stop recording");
    fake.clock.AdvanceBy(static_cast<Ticks>(Between(1, 500)) * kMs);
    ASSERT_TRUE(Progress().Click(IDC_STOP));
    for (int i = Between(0, 4); i > 0; --i) {  // posted by the hook just before it stopped
        Main().PostToWindow(OneIn(2) ? WM_HOOK_LCLICK : WM_HOOK_RCLICK, static_cast<WParam>(1700 + i), 300);
    }
    fake.ui.Pump();
    for (int i = Between(0, 3); i > 0; --i) {  // a late report after the stop was handled
        HookClick(WM_HOOK_LCLICK, 1800 + i, 400);
    }

    const int kept = std::min(count, RECORD_CLICK_LIMIT);
    ASSERT_EQ(dlg->EventCount(), kept + 1) << count << " reports";
    EXPECT_EQ(List().RowCount(), kept + 1);
    EXPECT_EQ(dlg->m_nState, STATE_IDLE);
    EXPECT_FALSE(fake.hook.running);
    // The first 255 reports in their order, then the end marker.
    for (int i = 0; i < kept; ++i) {
        CLICK_EVENT e;
        ASSERT_TRUE(dlg->GetEvent(i, &e));
        const Report& r = reports[static_cast<std::size_t>(i)];
        ASSERT_EQ(e.type, r.message == WM_HOOK_LCLICK ? EVENT_LEFT_CLICK : EVENT_RIGHT_CLICK)
            << "event " << i;
        ASSERT_EQ(e.x, PixelToNormalised(r.x, 1920)) << "event " << i;
        ASSERT_EQ(e.y, PixelToNormalised(r.y, 1080)) << "event " << i;
    }
    CLICK_EVENT end;
    ASSERT_TRUE(dlg->GetEvent(kept, &end));
    EXPECT_EQ(end.type, EVENT_END);
    EXPECT_EQ(List().GetCell(kept, 2), L"End");
}

void SessionStress::RandomMoment(Ticks passLength) {
    const Ticks delta = std::uniform_int_distribution<Ticks>(0, passLength + 20 * kMs)(m_random);
    switch (Between(0, 2)) {
        case 0:
            break;  // at once
        case 1:
            RunFor(delta);  // the worker waits for the clock again
            break;
        default:
            fake.ui.Pump();
            fake.clock.AdvanceBy(delta);  // the worker wakes and runs while the UI thread goes on
            break;
    }
}

void SessionStress::PlayRound() {
    CLICK_EVENT last;
    ASSERT_TRUE(dlg->GetEvent(dlg->EventCount() - 1, &last));
    const Ticks passLength = static_cast<Ticks>(last.time);
    const bool repeat = OneIn(2);
    Main().SetChecked(IDC_REPEAT, repeat);
    Main().Type(IDC_INTERVAL, std::to_wstring(Between(1, 3)));

    Step("Play");
    ASSERT_TRUE(Main().Click(IDC_PLAY));
    ASSERT_EQ(dlg->m_nState, STATE_PLAYING);
    RandomMoment(repeat ? passLength + 3 * kTicksPerSecond : passLength);

    switch (Between(0, 3)) {
        case 0:
            Step("close while playing");
            CloseAndCheckNothingFollows();
            return;
        case 1: {
            Step("Stop, then Play at once");
            Progress().Click(IDC_STOP);
            fake.ui.Pump();  // the old worker may still be running when Play is pressed
            Main().SetChecked(IDC_REPEAT, false);
            ASSERT_TRUE(Main().Click(IDC_PLAY));
            // Play waited for the old worker; from here on only the new one plays: the table's clicks from
            // the first, once each, up to the end or to the next Stop.
            const std::size_t from = fake.mouse.Count();
            Step("the pass after Stop and Play");
            RunFor(std::uniform_int_distribution<Ticks>(
                0, passLength + passLength / 10 + kTicksPerSecond)(m_random));
            const bool ended = dlg->m_nState == STATE_IDLE;
            Progress().Click(IDC_STOP);
            Settle();
            ExpectClicksOfTheTable(from, ended);
            break;
        }
        case 2:
            Step("Stop");
            Progress().Click(IDC_STOP);
            Settle();  // until the worker has ended
            EXPECT_EQ(dlg->m_nState, STATE_IDLE);
            break;
        default:
            if (repeat) {
                Step("Stop after passes");
                RunFor(passLength + 2 * kTicksPerSecond);
                Progress().Click(IDC_STOP);
                Settle();
            } else {
                Step("to the end marker");
                RunUntilIdle(passLength + passLength / 10 + kTicksPerSecond);
                Settle();
            }
            EXPECT_EQ(dlg->m_nState, STATE_IDLE);
            break;
    }
    EXPECT_FALSE(dlg->IsPlaybackRunning());
    EXPECT_TRUE(Main().IsVisible());
    EXPECT_EQ(CommandsEnabled(), std::vector<bool>(6, true));
    // Once the worker has ended nothing more is played, however long the time runs on.
    const std::size_t inputs = fake.mouse.Count();
    RunFor(passLength + 10 * kTicksPerSecond);
    EXPECT_EQ(fake.mouse.Count(), inputs);
}

// The table's first clicks (all of them for a whole pass), each once and in order, from input number
// `fromInput` on.
void SessionStress::ExpectClicksOfTheTable(std::size_t fromInput, bool wholePass) {
    std::vector<CLICK_EVENT> clicks;
    for (int i = 0; i < dlg->EventCount(); ++i) {
        CLICK_EVENT e;
        dlg->GetEvent(i, &e);
        if (e.type == EVENT_LEFT_CLICK || e.type == EVENT_RIGHT_CLICK) {
            clicks.push_back(e);
        }
    }
    const std::vector<fakes::SentInput> sent = fake.mouse.Sent();
    const std::size_t played = (sent.size() - fromInput) / 3;
    if (wholePass) {
        ASSERT_EQ(played, clicks.size());
    }
    ASSERT_LE(played, clicks.size());
    for (std::size_t i = 0; i < played; ++i) {
        const fakes::SentInput& move = sent[fromInput + 3 * i];
        ASSERT_EQ(move.x, clicks[i].x) << "click " << i;
        ASSERT_EQ(move.y, clicks[i].y) << "click " << i;
        ASSERT_EQ(sent[fromInput + 3 * i + 1].flags,
                  clicks[i].type == EVENT_LEFT_CLICK ? kMouseLeftDown : kMouseRightDown)
            << "click " << i;
    }
}

// Input comes in whole clicks, even when the close cuts a playback short: a move, a press, a release.
void SessionStress::ExpectWholeClicks(std::size_t fromInput) {
    const std::vector<fakes::SentInput> sent = fake.mouse.Sent();
    ASSERT_EQ((sent.size() - fromInput) % 3, 0u);
    for (std::size_t i = fromInput; i < sent.size(); i += 3) {
        ASSERT_EQ(sent[i].flags, kMouseMoveAbsolute) << "input " << i;
        const bool left = sent[i + 1].flags == kMouseLeftDown;
        ASSERT_EQ(sent[i + 1].flags, left ? kMouseLeftDown : kMouseRightDown) << "input " << i + 1;
        ASSERT_EQ(sent[i + 2].flags, left ? kMouseLeftUp : kMouseRightUp) << "input " << i + 2;
    }
}

void SessionStress::CloseAndCheckNothingFollows() {
    Close();  // the hang watch reports a close that does not return
    const std::size_t inputs = fake.mouse.Count();
    EXPECT_FALSE(dlg->IsPlaybackRunning());
    EXPECT_FALSE(fake.tray.present);
    // No worker is left to wait for the clock or the UI thread: time and queued calls change nothing.
    fake.clock.AdvanceBy(10'000 * kTicksPerSecond);
    fake.ui.Pump();
    EXPECT_EQ(fake.clock.BlockedWaiters(), 0);
    EXPECT_FALSE(fake.ui.HasQueued());
    EXPECT_EQ(fake.mouse.Count(), inputs);
}

void SessionStress::RunRound(std::uint64_t seed) {
    m_seed = seed;
    m_random.seed(seed);
    const std::size_t firstInput = fake.mouse.Count();
    Step("open");
    ASSERT_NO_FATAL_FAILURE(Restart());
    for (int step = Between(1, 4); step > 0 && fake.windows.main != nullptr; --step) {
        // Mostly short recordings, which play fast; sometimes hundreds of reports, beyond the limit.
        const int count = OneIn(4) ? Between(200, 400) : Between(0, 12);
        const bool play = dlg->EventCount() > 1 && OneIn(2);
        if (play) {
            ASSERT_NO_FATAL_FAILURE(PlayRound());
        } else {
            ASSERT_NO_FATAL_FAILURE(RecordRound(count));
        }
    }
    if (fake.windows.main != nullptr) {
        if (dlg->EventCount() > 1 && OneIn(2)) {
            Step("Play, then close");
            Main().SetChecked(IDC_REPEAT, OneIn(2));
            ASSERT_TRUE(Main().Click(IDC_PLAY));
            CLICK_EVENT last;
            dlg->GetEvent(dlg->EventCount() - 1, &last);
            RandomMoment(static_cast<Ticks>(last.time));
        }
        Step("close");
        CloseAndCheckNothingFollows();
    }
    ExpectWholeClicks(firstInput);
}

TEST_F(SessionStress, RandomSessionsNeitherHangNorPlayAfterCloseNorExceedTheTable) {
    const std::uint64_t base = EnvironmentNumber("TAPPADOO_STRESS_SEED", std::random_device{}());
    const auto rounds = static_cast<int>(EnvironmentNumber("TAPPADOO_STRESS_ROUNDS", kDefaultRounds));
    HangWatch watch(std::chrono::seconds(60));
    m_watch = &watch;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        const std::uint64_t seed = base + static_cast<std::uint64_t>(round);
        SCOPED_TRACE("round " + std::to_string(round) + ", replay with TAPPADOO_STRESS_SEED=" +
                     std::to_string(seed) + " TAPPADOO_STRESS_ROUNDS=1");
        try {
            RunRound(seed);
        } catch (const std::exception& e) {  // the fakes' own hang check
            ADD_FAILURE() << e.what();
        }
        if (HasFailure()) {
            return;
        }
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%d rounds from seed %llu in %lld ms; steps:", rounds, static_cast<unsigned long long>(base),
                static_cast<long long>(elapsed.count()));
    Step(nullptr);
    for (const auto& [name, figures] : m_steps) {
        std::printf("\n  %-30s %5d times %7lld ms", name.c_str(), figures.count,
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(figures.time).count()));
    }
    std::printf("\n");
}

}  // namespace
}  // namespace tappadoo::testing
