// The playback worker. It fires each event at its moment, measured from the start of the pass, and looks at
// the state at least every kStopCheck so that Stop is seen promptly.
#include <climits>
#include <cstdint>

#include "play/Playback.h"
#include "ui/TappadooDlg.h"
#include "ui/Texts.h"
#include "ui/TextFormat.h"

namespace tappadoo {
namespace {

constexpr Ticks kStopCheck = 40 * kTicksPerMillisecond;
constexpr Ticks kAfterEvent = 10 * kTicksPerMillisecond;

// How long to wait before looking again: until the event is due (its elapsed time strictly greater than its
// time, both unsigned), but never longer than the stop check. A time that can never come due (negative in the
// file) just keeps the worker checking.
Ticks WaitBeforeNextLook(Ticks elapsed, std::int64_t eventTime) {
    const Ticks due = static_cast<Ticks>(eventTime);
    const Ticks remaining = due - elapsed;  // elapsed <= due here
    return remaining >= kStopCheck ? kStopCheck : remaining + 1;
}

}  // namespace

unsigned CTappadooDlg::PlayThreadProc(CPlayback* playback) {
    if (playback == nullptr) {
        return 1;
    }
    CTappadooDlg& dlg = playback->Dialog();
    IClock& clock = playback->Clock();
    const CPlayback::Plan& plan = playback->GetPlan();
    const int n = static_cast<int>(plan.events.size());
    if (n < 1) {
        return 2;
    }
    CLICK_EVENT event;
    if (!playback->GetEvent(0, &event)) {
        return 3;
    }
    const Ticks pause = static_cast<Ticks>(plan.intervalSeconds) * 1000 * kTicksPerMillisecond;
    const bool repeat = plan.repeat;

    auto showRow = [&](int index) {
        return playback->RunOnUi([&dlg, index] { dlg.SetStatusText(dlg.GetRowText(index)); });
    };
    auto sendPlayStop = [&] { playback->RunOnUi([&dlg] { dlg.WindowProc(WM_PLAY_STOP, 0, 0); }); };
    auto stillPlaying = [&] { return !playback->IsStopped() && dlg.m_nState.load() == STATE_PLAYING; };

    if (!showRow(0)) {
        return 0;
    }
    Ticks passStart = clock.Now();
    int i = 0;
    for (;;) {
        if (!stillPlaying()) {
            return 0;
        }
        const Ticks now = clock.Now();
        const Ticks elapsed = now - passStart;
        if (!(elapsed > static_cast<Ticks>(event.time))) {
            playback->WaitUntil(now + WaitBeforeNextLook(elapsed, event.time));
            continue;
        }

        playback->Inject(event);

        ++i;
        if (i < n) {
            if (!playback->GetEvent(i, &event)) {
                return 3;
            }
            if (!showRow(i)) {
                return 0;
            }
            playback->SleepFor(kAfterEvent);
            continue;
        }

        // The pass is complete.
        if (!repeat) {
            sendPlayStop();
            return 0;
        }
        int count = 0;
        if (!playback->RunOnUi([&dlg, &count] {
                count = ++dlg.m_nPlayCount;
                dlg.SetPlayCount(count);
            })) {
            return 0;
        }
        if (count >= INT_MAX) {
            sendPlayStop();
            return 0;
        }
        const std::wstring intervalText = FormatInts(texts::kIntervalStatusFormat, {count});
        if (!playback->RunOnUi([&dlg, &intervalText] { dlg.SetStatusText(intervalText); })) {
            return 0;
        }
        playback->SleepFor(pause);
        if (!stillPlaying()) {
            return 0;
        }

        passStart = clock.Now();
        i = 0;
        if (!playback->GetEvent(0, &event)) {
            return 3;
        }
        if (!showRow(0)) {
            return 0;
        }
        playback->SleepFor(kAfterEvent);
    }
}

}  // namespace tappadoo
