#include "ui/TappadooDlg.h"

#include "play/Playback.h"
#include "ui/ControlIds.h"
#include "ui/Texts.h"

namespace tappadoo {
namespace {

// The six commands that are enabled only while idle, in the order they are switched.
constexpr int kCommandIds[] = {IDC_RECORD, IDC_PLAY, IDC_LOAD, IDC_SAVE, IDC_REPEAT, IDC_INTERVAL};

struct ColumnSpec {
    const wchar_t* title;
    int width;
};
constexpr ColumnSpec kColumns[] = {{L"No", 30}, {L"Time", 72}, {L"Type", 68}, {L"X", 46}, {L"Y", 46}};

}  // namespace

CTappadooDlg::CTappadooDlg(Platform& platform) : m_platform(platform) {}

CTappadooDlg::~CTappadooDlg() { EndPlayback(PlaybackEnd::Abort); }

int CTappadooDlg::DoModal() { return m_platform.windows.RunModal(IDD_MAIN, *this); }

bool CTappadooDlg::OnCreate(IWindow& window) {
    m_pWindow = &window;
    m_pProgressDlg = std::make_unique<CProgressDlg>(&window);
    if (!m_pProgressDlg->Create(m_platform.windows, window)) {
        m_pProgressDlg.reset();
        m_pWindow = nullptr;
        return false;
    }
    return true;
}

void CTappadooDlg::OnInitDialog() {
    m_table.AttachList(&m_pWindow->GetListView(IDC_EVENT_LIST));
    m_pWindow->SetAppIcon();

    m_nState = STATE_IDLE;
    EnableCommands(true);

    // Without a notification area the program still works; the window just cannot be brought back by it.
    m_platform.tray.Add(*m_pWindow, WM_TRAY_NOTIFY, texts::kAppName);

    m_pWindow->SetTopmost();

    TakeScreenSize();

    IListView& list = m_pWindow->GetListView(IDC_EVENT_LIST);
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column) {
        list.InsertCenteredColumn(column, kColumns[column].title, kColumns[column].width);
    }
    list.SetFullRowSelectOnly();

    if (m_nAutoInterval != 0) {
        if (LoadEventFile(m_strAutoFile, false)) {
            OnPlay();
        }
    } else if (!m_strOpenFile.empty()) {
        // The user chose this file: a file that cannot be read says why, as Load does.
        LoadEventFile(m_strOpenFile, true);
    }
}

bool CTappadooDlg::OnCommand(int controlId) {
    switch (controlId) {
        case IDC_RECORD:
            ShowSessionNoticeOnce();
            OnRecord();
            return true;
        case IDC_PLAY:
            ShowSessionNoticeOnce();
            OnPlay();
            return true;
        case IDC_LOAD:
            OnLoad();
            return true;
        case IDC_SAVE:
            OnSave();
            return true;
        case IDOK:
        case IDCANCEL:
            return false;  // the window system's default: the close box ends the dialog
        default:
            return true;
    }
}

std::optional<LParam> CTappadooDlg::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    switch (message) {
        case WM_TRAY_NOTIFY:
            if (lParam == kMsgLButtonDown || lParam == kMsgRButtonDown) {
                m_pWindow->Show();
            }
            return 1;
        case WM_RECORD_STOP:
            OnRecordStop();
            ReturnToIdle();
            return 1;
        case WM_PLAY_STOP:
            ReturnToIdle();
            return 1;
        case WM_HOOK_LCLICK:
        case WM_HOOK_RCLICK:
            OnHookClick(message, wParam, lParam);
            return 1;
        default:
            return std::nullopt;
    }
}

PreTranslate CTappadooDlg::PreTranslateMessage(MessageId message, WParam wParam, LParam) {
    if (message == kMsgKeyDown && (wParam == kKeyEscape || wParam == kKeyEnter)) {
        return PreTranslate::DispatchWithoutDialogKeys;
    }
    return PreTranslate::Default;
}

void CTappadooDlg::OnDestroy() {
    // The worker must be gone before the windows and the table it reports to, and send no input after the close.
    EndPlayback(PlaybackEnd::Abort);
    if (m_pProgressDlg) {
        m_pProgressDlg->Destroy();
        m_pProgressDlg.reset();
    }
    m_platform.tray.Remove();
    m_table.AttachList(nullptr);
    m_pWindow = nullptr;
}

void CTappadooDlg::TakeScreenSize() {
    const ScreenSize screen = m_platform.screen.PrimaryScreenSize();
    m_scale = ScreenScale::ForScreen(screen.width, screen.height);
}

void CTappadooDlg::EnableCommands(bool enable) {
    for (int id : kCommandIds) {
        m_pWindow->EnableControl(id, enable);
    }
}

void CTappadooDlg::SetStatusText(const std::wstring& text) {
    if (m_pProgressDlg && m_pProgressDlg->Window() != nullptr) {
        m_pProgressDlg->Window()->SetControlText(IDC_MESSAGE, text);
    }
}

void CTappadooDlg::SetPlayCount(int count) { m_pWindow->SetControlText(IDC_PLAY_COUNT, std::to_wstring(count)); }

void CTappadooDlg::ReturnToIdle() {
    m_nState = STATE_IDLE;
    if (m_playback) {
        m_playback->Stop();
    }
    EnableCommands(true);
    if (m_pProgressDlg && m_pProgressDlg->Window() != nullptr) {
        m_pProgressDlg->Window()->Hide();
    }
    m_pWindow->Show();
}

bool CTappadooDlg::IsPlaybackRunning() const { return m_playback && !m_playback->IsFinished(); }

void CTappadooDlg::ShowProgress(bool playing, MessageId stopMessage) {
    m_pWindow->Hide();
    if (!m_pProgressDlg || m_pProgressDlg->Window() == nullptr) {
        return;
    }
    m_pProgressDlg->m_bPlaying = playing ? 1 : 0;
    m_pProgressDlg->m_nStopMessage = stopMessage;
    m_pProgressDlg->Window()->Show();
}

void CTappadooDlg::ShowMessage(const std::wstring& text, const wchar_t* caption) {
    m_platform.messageBox.Show(m_pWindow, text, caption, MessageButtons::Ok, MessageIcon::None);
}

void CTappadooDlg::ShowSessionNoticeOnce() {
    // Before the command goes on: once recording, the box would be one of the windows clicked on. A playback
    // started from the command line is not held up by it; the notice went to standard error there.
    if (m_bNoticeShown || m_platform.sessionNotice.empty()) {
        return;
    }
    m_bNoticeShown = true;
    // Not a refusal, nor a file problem: the command goes on, with less than the user may expect.
    m_platform.messageBox.Show(m_pWindow, m_platform.sessionNotice, texts::kAppName, MessageButtons::Ok,
                               MessageIcon::Warning);
}

bool CTappadooDlg::IsOnVisibleWindow(IWindow* window, int x, int y) const {
    if (window == nullptr || !window->IsVisible()) {
        return false;
    }
    const ScreenRect r = window->GetWindowRect();
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

void CTappadooDlg::EndPlayback(PlaybackEnd how) {
    if (!m_playback) {
        return;
    }
    if (how == PlaybackEnd::Abort) {
        m_playback->Abort();
    } else {
        m_playback->Stop();
    }
    m_playback->Join();
    m_playback.reset();
}

}  // namespace tappadoo
