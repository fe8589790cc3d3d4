#pragma once
// The main window: holds the event table and the state, routes every command and notification, and owns the
// progress window, the tray icon and the playback.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "events/EventTable.h"
#include "events/EventTexts.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "ui/ProgressDlg.h"
#include "ui/States.h"

namespace tappadoo {

class CPlayback;

class CTappadooDlg : public IDialogHandler {
public:
    explicit CTappadooDlg(Platform& platform);
    ~CTappadooDlg() override;
    CTappadooDlg(const CTappadooDlg&) = delete;
    CTappadooDlg& operator=(const CTappadooDlg&) = delete;

    // Creates the window and runs it modally; returns when it has been closed.
    int DoModal();

    // --- window events (called by the front end) ---
    bool OnCreate(IWindow& window) override;
    void OnInitDialog() override;
    bool OnCommand(int controlId) override;
    std::optional<LParam> WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    PreTranslate PreTranslateMessage(MessageId message, WParam wParam, LParam lParam) override;
    void OnShowWindow(bool) override {}
    void OnDestroy() override;

    // --- services ---
    // The primary screen's current size becomes the one clicks are normalised and listed with.
    void TakeScreenSize();
    void EnableCommands(bool enable);
    void SetStatusText(const std::wstring& text);
    void SetPlayCount(int count);
    void AddEvent(const CLICK_EVENT& e) { m_table.AddEvent(e); }
    bool GetEvent(int index, CLICK_EVENT* out = nullptr) const { return m_table.GetEvent(index, out); }
    std::wstring GetRowText(int index) const { return m_table.GetRowText(index); }
    int EventCount() const { return m_table.Count(); }

    // --- commands ---
    void OnRecord();
    void OnLoad();
    void OnSave();
    void OnPlay();
    bool StartPlay();
    // The playback worker's procedure: replays the events of `playback` until the end, or until it is stopped.
    // Returns 0 (ended or stopped), 1 (no playback given), 2 (no events) or 3 (event index outside the table).
    static unsigned PlayThreadProc(CPlayback* playback);
    bool LoadEventFile(std::wstring path, bool report);

    // --- recorder ---
    void OnHookClick(MessageId message, WParam wParam, LParam lParam);
    void OnRecordStop();

    // Leaves recording or playing: commands enabled, progress window hidden, main window shown.
    void ReturnToIdle();

    // True while a playback worker has not finished (for tests and orderly shutdown).
    bool IsPlaybackRunning() const;

    // Values from the command line; a non-zero interval starts playing m_strAutoFile at initialisation.
    int m_nAutoInterval = 0;
    std::wstring m_strAutoFile;
    // A file the user opened the program with (from a file manager): loaded at initialisation, not played.
    // A playing start from the command line comes first.
    std::wstring m_strOpenFile;

    // Shared with the playback worker, which stops when it is no longer STATE_PLAYING.
    std::atomic<int> m_nState{STATE_IDLE};

    Ticks m_startTime = 0;  // clock reading when recording started
    Ticks m_now = 0;        // latest clock reading of the recorder
    ScreenScale m_scale;    // m_fScaleX, m_fScaleY and the screen size they came from
    bool m_bRepeat = false;
    int m_nInterval = 0;    // seconds between passes; 0 without repeat
    int m_nPlayCount = 0;   // completed passes of the current playback

    IWindow* Window() const { return m_pWindow; }
    CProgressDlg* ProgressDlg() const { return m_pProgressDlg.get(); }

private:
    void ShowProgress(bool playing, MessageId stopMessage);
    void ShowMessage(const std::wstring& text, const wchar_t* caption);
    // The session's notice, the first time the user asks to record or play.
    void ShowSessionNoticeOnce();
    bool IsOnVisibleWindow(IWindow* window, int x, int y) const;
    enum class PlaybackEnd { Stop, Abort };
    // Stops the current worker (if any) and waits for it; it never waits for the UI thread once stopped.
    void EndPlayback(PlaybackEnd how);

    Platform& m_platform;
    IWindow* m_pWindow = nullptr;
    CEventTable m_table{m_scale};
    std::unique_ptr<CProgressDlg> m_pProgressDlg;
    std::unique_ptr<CPlayback> m_playback;
    bool m_trayAdded = false;
    bool m_bNoticeShown = false;
};

}  // namespace tappadoo
