// The X server goes away while the program records or plays (a crash, a closed ssh -X session): the program
// ends once, from its UI thread, with exit code 1 and one line of its own on stderr; never by a signal or a
// second exit from another thread. Each round is a fresh private server, reached over its local socket or
// over TCP, and killed at a different moment. Before the program handled this, most rounds of every case
// crashed or spoke more than once; a few rounds per case are enough to see it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "EventFileLines.h"
#include "Files.h"
#include "Poll.h"
#include "Subprocess.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "support/TestSession.h"

namespace e2e {
namespace {

using tappadoo::x11::testing::PrivateSession;

constexpr int kRounds = 6;
constexpr int kScreen = 1024;  // the private servers are 1024 x 768

enum class Activity { Recording, Playing };
enum class Route { LocalSocket, Tcp };

struct LossCase {
    const char* name;
    Activity activity;
    Route route;
};

void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.name;
}

std::size_t LineCount(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

class DisplayLoss : public ::testing::TestWithParam<LossCase> {
protected:
    // One round: a server, the program recording or playing on it, the server killed after `delayMs`.
    void Round(int round, int delayMs) {
        const LossCase& c = GetParam();
        std::vector<std::string> options{"--size", "1024x768", "--no-wm", "--no-tray"};
        if (c.route == Route::Tcp) {
            options.emplace_back("--tcp");
        }
        const std::unique_ptr<PrivateSession> session = PrivateSession::Start(options);
        ASSERT_TRUE(session) << "no private X server";
        const std::string display =
            c.route == Route::Tcp ? "127.0.0.1" + session->display() : session->display();
        Environment environment;
        environment.set["DISPLAY"] = display;

        std::vector<std::string> arguments;
        if (c.activity == Activity::Playing) {
            arguments = {"/File", DenseClicksFile(), "/Interval", "1"};
        }
        TappadooProcess app(arguments, environment);
        ASSERT_TRUE(app.Process().Started());
        std::optional<Subprocess> clicker;
        if (c.activity == Activity::Recording) {
            ASSERT_TRUE(WaitForWindow(app, kRecord, "Tappadoo"))
                << "no main window: " << app.Process().Status();
            const std::optional<UiSnapshot> ui = app.Snapshot();
            ASSERT_TRUE(ui);
            const Control* record = ui->Find(kRecord);
            ASSERT_NE(record, nullptr);
            ASSERT_EQ(RunCommand({"xdotool", "mousemove", std::to_string(record->rect.CentreX()),
                                  std::to_string(record->rect.CentreY()), "click", "1"},
                                 10000, environment)
                          .exitCode,
                      0);
            ASSERT_TRUE(WaitForWindow(app, kStop, "Recording")) << "not recording";
            // Clicks without pause, so that the capture is busy reading when its server goes.
            clicker.emplace(std::vector<std::string>{"xdotool", "mousemove", "5", "5", "click", "--repeat",
                                                     "100000", "--delay", "1", "1"},
                            environment, "", "");
        } else {
            ASSERT_TRUE(WaitForWindow(app, kStop, "Playing")) << "not playing: " << app.Process().Status();
        }
        const std::string stderrBefore = app.Stderr();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ASSERT_TRUE(app.Process().HasExited() == false) << "ended before the server went: " << app.Stderr();
        ASSERT_TRUE(session->KillServer());

        ASSERT_TRUE(app.Process().WaitForExit(kExitTimeoutMs)) << "round " << round << ": still running";
        const std::string said = app.Stderr().substr(stderrBefore.size());
        EXPECT_EQ(app.Process().Status(), "exit code 1") << "round " << round << ", stderr:\n"
                                                         << app.Stderr();
        EXPECT_EQ(LineCount(said), 1u) << "round " << round << ", stderr after the loss:\n" << said;
        // The program's own line, not Qt's (Qt's comes with more lines about threads on the way out on 6.8).
        EXPECT_EQ(said.rfind("tappadoo: the connection to the X display \"" + display + "\" broke", 0), 0u)
            << "round " << round << ", stderr after the loss:\n"
            << said;
    }

private:
    // Left clicks 2 ms apart for far longer than a round lasts, away from the program's windows.
    static std::string DenseClicksFile() {
        static const std::string path = [] {
            std::vector<FileEvent> events;
            for (int i = 0; i < 20000; ++i) {
                events.push_back({0, NormalisedCentre(10 + i % 200, kScreen), NormalisedCentre(10, kScreen),
                                  static_cast<long long>(i) * 2 * 10'000});
            }
            events.push_back({2, 0, 0, 20000LL * 2 * 10'000});
            const std::string file = DesktopEnvironment::Folder().File("dense.me");
            return WriteFileBytes(file, EventFileBytes(events)) ? file : std::string();
        }();
        return path;
    }

    static bool WaitForWindow(TappadooProcess& app, const std::string& control, const std::string& title) {
        return WaitUntil(
            [&] {
                const std::optional<UiSnapshot> ui = app.Snapshot();
                const Window* window = ui ? ui->WindowWith(control) : nullptr;
                return window != nullptr && window->visible && window->title == title;
            },
            kStartTimeoutMs);
    }
};

TEST_P(DisplayLoss, EndsOnceWithExitCodeOneAndOneLine) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delayMs(0, 400);
    for (int round = 0; round < kRounds && !HasFatalFailure(); ++round) {
        Round(round, delayMs(random));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayLoss,
    ::testing::Values(LossCase{"recording_local_socket", Activity::Recording, Route::LocalSocket},
                      LossCase{"recording_tcp", Activity::Recording, Route::Tcp},
                      LossCase{"playing_local_socket", Activity::Playing, Route::LocalSocket},
                      LossCase{"playing_tcp", Activity::Playing, Route::Tcp}),
    [](const ::testing::TestParamInfo<LossCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace e2e
