#include "ui/ProgressDlg.h"

#include "ui/ControlIds.h"
#include "ui/Texts.h"

namespace tappadoo {

CProgressDlg::CProgressDlg(IWindow* notifyWindow) : m_hNotifyWnd(notifyWindow) {}

bool CProgressDlg::Create(IWindowSystem& windows, IWindow& owner) {
    m_window = windows.CreateModeless(IDD_PROGRESS, *this, owner);
    return m_window != nullptr;
}

void CProgressDlg::Destroy() {
    m_window.reset();
    m_self = nullptr;
}

void CProgressDlg::OnStop() {
    if (m_hNotifyWnd != nullptr) {
        m_hNotifyWnd->PostToWindow(m_nStopMessage, 0, 0);
    }
}

bool CProgressDlg::OnCreate(IWindow& window) {
    m_self = &window;
    return true;
}

bool CProgressDlg::OnCommand(int controlId) {
    if (controlId == IDC_STOP) {
        OnStop();
        return true;
    }
    // Neither Enter (IDOK) nor Escape or Alt+F4 (IDCANCEL) closes this window: only the main window hides it.
    return controlId == IDOK || controlId == IDCANCEL;
}

std::optional<LParam> CProgressDlg::WindowProc(MessageId message, WParam wParam, LParam) {
    if (message == kMsgSysCommand && (wParam & 0xFFF0) == kSysCommandClose) {
        return 0;
    }
    return std::nullopt;
}

PreTranslate CProgressDlg::PreTranslateMessage(MessageId message, WParam wParam, LParam) {
    if (message == kMsgKeyDown && (wParam == kKeyEscape || wParam == kKeyEnter)) {
        return PreTranslate::DispatchWithoutDialogKeys;
    }
    if (message == kMsgSysCommand && (wParam & 0xFFF0) == kSysCommandClose) {
        return PreTranslate::Swallow;
    }
    return PreTranslate::Default;
}

void CProgressDlg::OnShowWindow(bool) {
    if (m_self == nullptr) {
        return;
    }
    const bool playing = m_bPlaying != 0;
    m_self->SetCaption(playing ? texts::kCaptionPlaying : texts::kCaptionRecording);
    m_self->SetControlText(IDC_LABEL, playing ? texts::kLabelPlaying : texts::kLabelRecording);
}

void CProgressDlg::OnDestroy() { m_self = nullptr; }

}  // namespace tappadoo
