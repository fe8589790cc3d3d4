// The Play command: checks the table and the interval, then switches to playing and starts the worker.
#include "app/DecimalNumber.h"
#include "play/Playback.h"
#include "ui/ControlIds.h"
#include "ui/TappadooDlg.h"
#include "ui/TextFormat.h"
#include "ui/Texts.h"

namespace tappadoo {
namespace {

constexpr int kMinInterval = 1;
constexpr int kMaxInterval = 9999;

}  // namespace

void CTappadooDlg::OnPlay() {
    if (EventCount() <= 1) {
        ShowMessage(texts::kNoEvents, texts::kCaptionError);
        return;
    }
    if (m_pWindow->IsControlChecked(IDC_REPEAT)) {
        m_nInterval = ParseDecimalInt(m_pWindow->GetControlText(IDC_INTERVAL));
        if (m_nInterval < kMinInterval || m_nInterval > kMaxInterval) {
            ShowMessage(FormatInts(texts::kIntervalRangeFormat, {kMinInterval, kMaxInterval}),
                        texts::kCaptionError);
            return;
        }
    } else {
        m_nInterval = 0;
    }
    StartPlay();
}

bool CTappadooDlg::StartPlay() {
    // A worker of an earlier playback has been stopped already; make sure it is gone before a new one starts.
    EndPlayback(PlaybackEnd::Stop);

    m_nState = STATE_PLAYING;
    m_bRepeat = m_nInterval > 0;
    EnableCommands(false);
    m_nPlayCount = 0;
    SetPlayCount(m_nPlayCount);
    ShowProgress(true, WM_PLAY_STOP);

    CPlayback::Plan plan;
    for (int i = 0; i < EventCount(); ++i) {
        CLICK_EVENT e;
        GetEvent(i, &e);
        plan.events.push_back(e);
    }
    plan.intervalSeconds = m_nInterval;
    plan.repeat = m_bRepeat;
    m_playback = std::make_unique<CPlayback>(*this, m_platform, std::move(plan));
    m_playback->Start();
    return true;
}

}  // namespace tappadoo
