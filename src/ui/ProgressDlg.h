#pragma once
// The small window that replaces the main window while recording or playing; its Stop button posts the stop
// message chosen by the main window.
#include <memory>
#include <optional>

#include "platform/WindowSystem.h"

namespace tappadoo {

class CProgressDlg : public IDialogHandler {
public:
    // `notifyWindow` receives the stop message; null for none.
    explicit CProgressDlg(IWindow* notifyWindow);

    // Creates the hidden modeless window owned by `owner`. False when it cannot be created.
    bool Create(IWindowSystem& windows, IWindow& owner);
    void Destroy();
    IWindow* Window() const { return m_self; }

    int m_bPlaying = 0;                // 0 while recording, 1 while playing
    IWindow* m_hNotifyWnd = nullptr;   // receives m_nStopMessage
    MessageId m_nStopMessage = 0;      // WM_RECORD_STOP or WM_PLAY_STOP

    void OnStop();

    bool OnCreate(IWindow& window) override;
    void OnInitDialog() override {}
    bool OnCommand(int controlId) override;
    std::optional<LParam> WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    PreTranslate PreTranslateMessage(MessageId message, WParam wParam, LParam lParam) override;
    void OnShowWindow(bool show) override;
    void OnDestroy() override;

private:
    std::unique_ptr<IWindow> m_window;
    IWindow* m_self = nullptr;  // set in OnCreate, so that messages during creation find the window
};

}  // namespace tappadoo
