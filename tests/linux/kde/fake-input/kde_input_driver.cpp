// kde_input_driver: drives the program's KWin fake-input playback (FakeInputMouse) for the KDE tests and the
// benchmark, as the playback worker does. Commands, one a line on stdin, run in order on a worker thread:
//   begin                          BeginPlayback
//   end                            EndPlayback
//   send FLAGS X Y                 Send; FLAGS is names joined by '|': move ldown lup rdown rup; X, Y
//   normalised wait MS                        MS milliseconds of nothing new-thread                     the
//   rest runs on a new worker thread (the old one ends) probe                          asks whether KWin
//   offers fake input to this process clicks N INTERVAL HOLD X Y     N left clicks at normalised X, Y, one
//   every INTERVAL ms from now, each held
//                                  HOLD ms; each press is sent at its scheduled moment
// Prints one line for each: begun, ended, sent, waited, probe offered | probe refused REASON,
// click scheduled_us=N sent_us=M (each click's moment and when its press's Send returned, CLOCK_MONOTONIC),
// and `said TEXT` for each line the input path says.
//   kde_input_driver [--primary X,Y,WIDTH,HEIGHT]   (the primary monitor, default 0,0,1280,800)
#include <time.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Input.h"
#include "platform/linux/kde/fake-input/FakeInputMouse.h"
#include "platform/linux/kde/fake-input/FakeInputProbe.h"

namespace {

using tappadoo::kde::FakeInputMouse;
using tappadoo::kde::MonitorRect;

std::mutex g_output;

void Print(const std::string& line) {
    std::lock_guard lock(g_output);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

long long MonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000;
}

bool ParseFlags(const std::string& text, std::uint32_t& flags) {
    flags = 0;
    std::istringstream names(text);
    std::string name;
    while (std::getline(names, name, '|')) {
        if (name == "move") {
            flags |= tappadoo::kMouseMoveAbsolute;
        } else if (name == "ldown") {
            flags |= tappadoo::kMouseLeftDown;
        } else if (name == "lup") {
            flags |= tappadoo::kMouseLeftUp;
        } else if (name == "rdown") {
            flags |= tappadoo::kMouseRightDown;
        } else if (name == "rup") {
            flags |= tappadoo::kMouseRightUp;
        } else {
            return false;
        }
    }
    return flags != 0;
}

void Clicks(FakeInputMouse& mouse, int count, int intervalMs, int holdMs, int x, int y) {
    using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC on Linux, like the observer's stamps
    const auto start = Clock::now() + std::chrono::milliseconds(intervalMs);
    for (int i = 0; i < count; ++i) {
        const auto moment = start + std::chrono::milliseconds(static_cast<long long>(i) * intervalMs);
        std::this_thread::sleep_until(moment);
        mouse.Send(tappadoo::kMouseMoveAbsolute | tappadoo::kMouseLeftDown, x, y);
        const long long sent = MonotonicMicroseconds();
        const long long scheduled =
            std::chrono::duration_cast<std::chrono::microseconds>(moment.time_since_epoch()).count();
        Print("click scheduled_us=" + std::to_string(scheduled) + " sent_us=" + std::to_string(sent));
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        mouse.Send(tappadoo::kMouseLeftUp, 0, 0);
    }
}

enum class Next { Stop, NewThread };

// Runs commands until stdin ends or a new thread is asked for; false on a line it does not understand.
Next Worker(FakeInputMouse& mouse, bool& understood) {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        if (!(words >> command)) {
            continue;
        }
        std::string flagsText;
        std::uint32_t flags = 0;
        int x = 0;
        int y = 0;
        int count = 0;
        int interval = 0;
        int hold = 0;
        if (command == "begin") {
            mouse.BeginPlayback();
            Print("begun");
        } else if (command == "end") {
            mouse.EndPlayback();
            Print("ended");
        } else if (command == "send" && words >> flagsText >> x >> y && ParseFlags(flagsText, flags)) {
            mouse.Send(flags, x, y);
            Print("sent " + flagsText + " monotonic_us=" + std::to_string(MonotonicMicroseconds()));
        } else if (command == "wait" && words >> count && count >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(count));
            Print("waited");
        } else if (command == "new-thread") {
            return Next::NewThread;
        } else if (command == "probe") {
            const tappadoo::kde::FakeInputOffer offer = tappadoo::kde::ProbeFakeInput();
            Print(offer.offered ? "probe offered" : "probe refused " + offer.reason);
        } else if (command == "clicks" && words >> count >> interval >> hold >> x >> y && count > 0 &&
                   interval > hold && hold >= 0) {
            Clicks(mouse, count, interval, hold, x, y);
        } else {
            std::fprintf(stderr, "kde_input_driver: not understood: %s\n", line.c_str());
            understood = false;
            return Next::Stop;
        }
    }
    return Next::Stop;
}

bool ParsePrimary(const char* text, MonitorRect& primary) {
    char tail = 0;
    return std::sscanf(text, "%d,%d,%d,%d%c", &primary.x, &primary.y, &primary.width, &primary.height,
                       &tail) == 4 &&
           primary.width > 0 && primary.height > 0;
}

}  // namespace

int main(int argc, char** argv) {
    MonitorRect primary{0, 0, 1280, 800};
    if (argc == 3 && std::string(argv[1]) == "--primary") {
        if (!ParsePrimary(argv[2], primary)) {
            std::fprintf(stderr, "kde_input_driver: --primary wants X,Y,WIDTH,HEIGHT\n");
            return 1;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: kde_input_driver [--primary X,Y,WIDTH,HEIGHT]\n");
        return 1;
    }
    FakeInputMouse mouse([primary] { return primary; },
                         [](const std::string& line) { Print("said " + line); });
    bool understood = true;
    Next next = Next::NewThread;
    while (next == Next::NewThread) {
        std::thread worker([&] { next = Worker(mouse, understood); });
        worker.join();
    }
    return understood ? 0 : 2;
}
