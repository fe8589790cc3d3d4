// Recording: the Record command, the hook's click reports and the stop step with its end marker.
#include <cstdint>

#include "ui/ControlIds.h"
#include "ui/TappadooDlg.h"
#include "ui/Texts.h"

namespace tappadoo {
namespace {

constexpr int kHookOption = 3;

// The hook reports screen positions as signed 32-bit values; positions left of or above the primary screen
// are negative.
std::int32_t ScreenCoordinate(std::uintptr_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

void CTappadooDlg::OnRecord() {
    if (EventCount() > 0) {
        const MessageResult answer = m_platform.messageBox.Show(
            m_pWindow, texts::kClearConfirm, texts::kCaptionConfirm, MessageButtons::OkCancel, MessageIcon::None);
        if (answer != MessageResult::Ok) {
            return;
        }
        m_table.Clear();
    }
    if (m_platform.hook.HookStart(*m_pWindow, kHookOption) == 0) {
        ShowMessage(texts::kHookStartFailed, texts::kCaptionError);
        return;
    }
    // The monitor layout may have changed since the window opened: the clicks of this recording are
    // normalised, and listed, against the primary screen as it is now, which is what playback maps onto.
    TakeScreenSize();
    m_now = m_platform.clock.Now();
    m_startTime = m_now;

    m_nState = STATE_RECORDING;
    EnableCommands(false);

    m_pWindow->Hide();
    SetStatusText(L"");
    ShowProgress(false, WM_RECORD_STOP);
}

void CTappadooDlg::OnHookClick(MessageId message, WParam wParam, LParam lParam) {
    // A report the hook posted just before it was stopped can still be queued behind the stop message; it
    // must not land after the end marker.
    if (m_nState != STATE_RECORDING) {
        return;
    }
    // The limit comes first: with a full table, even a click on our own windows shows the MAX status.
    if (EventCount() >= RECORD_CLICK_LIMIT) {
        SetStatusText(texts::kEventCountMax);
        return;
    }
    const int x = ScreenCoordinate(wParam);
    const int y = ScreenCoordinate(static_cast<std::uintptr_t>(lParam));
    if (IsOnVisibleWindow(m_pWindow, x, y) ||
        IsOnVisibleWindow(m_pProgressDlg ? m_pProgressDlg->Window() : nullptr, x, y)) {
        return;
    }

    m_now = m_platform.clock.Now();
    CLICK_EVENT e;
    e.time = static_cast<std::int64_t>(m_now - m_startTime);
    e.type = message == WM_HOOK_LCLICK ? EVENT_LEFT_CLICK : EVENT_RIGHT_CLICK;
    e.x = PixelToNormalised(x, m_scale.width);
    e.y = PixelToNormalised(y, m_scale.height);
    AddEvent(e);
    SetStatusText(GetRowText(EventCount() - 1));
}

void CTappadooDlg::OnRecordStop() {
    m_platform.hook.HookStop();
    m_now = m_platform.clock.Now();
    CLICK_EVENT end;
    end.time = static_cast<std::int64_t>(m_now - m_startTime);
    end.type = EVENT_END;
    AddEvent(end);
    SetStatusText(GetRowText(EventCount() - 1));
}

}  // namespace tappadoo
