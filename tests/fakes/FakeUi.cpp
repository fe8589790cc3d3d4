#include "fakes/FakeUi.h"

#include "ui/ControlIds.h"

namespace tappadoo::fakes {

void FakeUiThread::Post(std::function<void()> call) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(call));
}

int FakeUiThread::Pump() {
    int ran = 0;
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                return ran;
            }
            call = std::move(m_queue.front());
            m_queue.pop_front();
        }
        call();
        ++ran;
    }
}

bool FakeUiThread::HasQueued() const {
    std::lock_guard lock(m_mutex);
    return !m_queue.empty();
}

void FakeUiThread::DropAll() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_queue);
    }
}

namespace {

// The templates' initial texts that the core reads or changes.
void InitControls(int templateId, std::map<int, FakeControl>& controls) {
    if (templateId == IDD_MAIN) {
        for (int id : {IDC_RECORD, IDC_PLAY, IDC_LOAD, IDC_SAVE, IDC_REPEAT, IDC_INTERVAL, IDC_EVENT_LIST}) {
            controls[id];
        }
        controls[IDC_PLAY_COUNT].text = L"0";
    } else {
        controls[IDC_LABEL];
        controls[IDC_MESSAGE];
        controls[IDC_STOP];
    }
}

}  // namespace

FakeWindow::FakeWindow(int id, IDialogHandler& h, FakeUiThread& ui) : templateId(id), handler(h), m_ui(ui) {
    InitControls(id, controls);
    caption = L"Tappadoo";
}

FakeWindow::~FakeWindow() {
    m_alive->store(false);
}

void FakeWindow::PostToWindow(MessageId message, WParam wParam, LParam lParam) {
    m_ui.Post([this, alive = m_alive, message, wParam, lParam] {
        if (alive->load()) {
            handler.WindowProc(message, wParam, lParam);
        }
    });
}

void FakeWindow::EnableControl(int controlId, bool enable) {
    controls[controlId].enabled = enable;
    enableCalls.emplace_back(controlId, enable);
}

void FakeWindow::SetControlText(int controlId, const std::wstring& text) {
    controls[controlId].text = text;
}

std::wstring FakeWindow::GetControlText(int controlId) const {
    auto it = controls.find(controlId);
    return it == controls.end() ? std::wstring() : it->second.text;
}

bool FakeWindow::IsControlChecked(int controlId) const {
    auto it = controls.find(controlId);
    return it != controls.end() && it->second.checked;
}

IListView& FakeWindow::GetListView(int controlId) {
    return lists[controlId];
}

bool FakeWindow::IsEnabled(int controlId) const {
    auto it = controls.find(controlId);
    return it != controls.end() && it->second.enabled;
}

bool FakeWindow::Click(int controlId) {
    if (!visible || !IsEnabled(controlId)) {
        return false;
    }
    handler.OnCommand(controlId);
    return true;
}

PreTranslate FakeWindow::PressKey(WParam key) {
    return handler.PreTranslateMessage(kMsgKeyDown, key, 0);
}

std::optional<LParam> FakeWindow::Send(MessageId message, WParam wParam, LParam lParam) {
    return handler.WindowProc(message, wParam, lParam);
}

void FakeWindow::SetVisible(bool show) {
    if (visible == show) {
        return;
    }
    visible = show;
    handler.OnShowWindow(show);
}

FakeWindow* FakeWindowSystem::Open(int templateId, IDialogHandler& handler) {
    m_main = std::make_unique<FakeWindow>(templateId, handler, m_ui);
    main = m_main.get();
    if (!handler.OnCreate(*main)) {
        m_main.reset();
        main = nullptr;
        return nullptr;
    }
    handler.OnInitDialog();
    main->Show();  // the template is visible: shown once initialisation is over
    return main;
}

void FakeWindowSystem::Close(FakeWindow* window) {
    window->handler.OnDestroy();
    if (window == main) {
        m_main.reset();
        main = nullptr;
    }
}

int FakeWindowSystem::RunModal(int templateId, IDialogHandler& handler) {
    ++modalRuns;
    FakeWindow* window = Open(templateId, handler);
    if (window == nullptr) {
        return -1;
    }
    if (modalScript) {
        modalScript(*window);
    }
    Close(window);
    return IDCANCEL;
}

namespace {

// A modeless window whose destruction reaches its handler, as destroying a real window does.
class OwnedFakeWindow : public FakeWindow {
public:
    OwnedFakeWindow(int id, IDialogHandler& h, FakeUiThread& ui, FakeWindow*& slot)
        : FakeWindow(id, h, ui), m_slot(slot) {}
    ~OwnedFakeWindow() override {
        handler.OnDestroy();
        m_slot = nullptr;
    }

private:
    FakeWindow*& m_slot;
};

}  // namespace

std::unique_ptr<IWindow> FakeWindowSystem::CreateModeless(int templateId, IDialogHandler& handler, IWindow&) {
    if (failModeless) {
        return nullptr;
    }
    auto window = std::make_unique<OwnedFakeWindow>(templateId, handler, m_ui, progress);
    progress = window.get();
    if (!handler.OnCreate(*window)) {
        return nullptr;
    }
    handler.OnInitDialog();
    return window;
}

}  // namespace tappadoo::fakes
