#include "TappadooE2eTest.h"

#include "Dialogs.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooUi.h"
#include "UnixCommand.h"
#include "WindowQueries.h"

namespace e2e {

std::unique_ptr<ClickObserver> DesktopEnvironment::s_observer;
std::unique_ptr<WorkFolder> DesktopEnvironment::s_folder;

void DesktopEnvironment::SetUp() {
    s_folder = std::make_unique<WorkFolder>();
    s_observer = std::make_unique<ClickObserver>();
    ASSERT_TRUE(s_observer->Running()) << "the driver's low-level mouse hook could not be installed";
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), kScreenWidth);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), kScreenHeight);
}

void DesktopEnvironment::TearDown() {
    s_observer.reset();
    s_folder.reset();
}

void TappadooE2eTest::TearDown() {
    if (m_app) {
        Log("teardown: " + Describe());
        m_app.reset();  // closes it, or ends it if it does not close
    }
}

void TappadooE2eTest::StartTappadoo(const std::wstring& arguments) {
    // The virtual desktop centred the pointer when it started; a window appearing under the pointer can
    // reset Wine's idea of where it is, and a played click would go there. Nothing appears in this corner.
    ASSERT_TRUE(XdoMove(kParkX, kParkY));
    Observer().Clear();
    m_app = std::make_unique<TappadooProcess>(arguments);
    ASSERT_TRUE(m_app->Started()) << "Tappadoo.exe did not show its windows";
    const RECT main = RectOf(m_app->Main());
    Log("start: main window at " + std::to_string(main.left) + "," + std::to_string(main.top) + " to " +
        std::to_string(main.right) + "," + std::to_string(main.bottom));
}

std::wstring TappadooE2eTest::TextOfControl(HWND control) {
    return control != nullptr ? TextOf(control) : L"<no control>";
}

std::vector<ListRow> TappadooE2eTest::Rows() {
    return ReadListRows(m_app->Process(), m_app->MainControl(kEventList), kListColumns);
}

bool TappadooE2eTest::WaitForRowCount(int count, DWORD timeoutMs) {
    const HWND list = m_app->MainControl(kEventList);
    const bool reached = WaitUntil([&] { return ListRowCount(list) == count; }, timeoutMs);
    Log("rows: " + std::to_string(ListRowCount(list)) +
        (reached ? "" : ", expected " + std::to_string(count)));
    return reached;
}

std::string TappadooE2eTest::CommandStates() {
    std::string states;
    for (const int id : kCommands) {
        states += IsEnabled(m_app->MainControl(id)) ? '1' : '0';
    }
    return states;
}

std::string TappadooE2eTest::Describe() {
    if (!m_app || !m_app->Started()) {
        return "no program";
    }
    if (m_app->HasExited()) {
        return "program ended";
    }
    return std::string("main ") + (IsShown(m_app->Main()) ? "shown" : "hidden") + ", commands " +
           CommandStates() + ", count \"" + Utf8(MainText(kPlayCount)) + "\", progress " +
           (IsShown(m_app->Progress()) ? "shown" : "hidden") + " \"" + Utf8(TextOf(m_app->Progress())) +
           "\" / \"" + Utf8(ProgressText(kLabel)) + "\" / \"" + Utf8(ProgressText(kMessage)) + "\", rows " +
           std::to_string(ListRowCount(m_app->MainControl(kEventList)));
}

bool TappadooE2eTest::IsIdle() {
    return !m_app->HasExited() && IsShown(m_app->Main()) && !IsShown(m_app->Progress()) &&
           CommandStates() == "111111";
}

bool TappadooE2eTest::IsRecording() {
    return !m_app->HasExited() && !IsShown(m_app->Main()) && IsShown(m_app->Progress()) &&
           TextOf(m_app->Progress()) == L"Recording" && ProgressText(kLabel) == L"Get Event" &&
           CommandStates() == "000000";
}

bool TappadooE2eTest::IsPlaying(bool mainShown) {
    return !m_app->HasExited() && IsShown(m_app->Main()) == mainShown && IsShown(m_app->Progress()) &&
           TextOf(m_app->Progress()) == L"Playing" && ProgressText(kLabel) == L"Next Event" &&
           CommandStates() == "000000";
}

bool TappadooE2eTest::WaitForIdle(DWORD timeoutMs) {
    const bool reached = WaitUntil([this] { return IsIdle(); }, timeoutMs);
    Log((reached ? "idle: " : "not idle: ") + Describe());
    return reached;
}

bool TappadooE2eTest::WaitForRecording(DWORD timeoutMs) {
    const bool reached = WaitUntil([this] { return IsRecording(); }, timeoutMs);
    Log((reached ? "recording: " : "not recording: ") + Describe());
    return reached;
}

bool TappadooE2eTest::WaitForPlaying(bool mainShown, DWORD timeoutMs) {
    const bool reached = WaitUntil([&] { return IsPlaying(mainShown); }, timeoutMs);
    Log((reached ? "playing: " : "not playing: ") + Describe());
    return reached;
}

void TappadooE2eTest::Press(int id) {
    Log("press: button " + std::to_string(id) + " \"" + Utf8(MainText(id)) + "\"");
    PressButton(m_app->MainControl(id));
}

void TappadooE2eTest::PressStop() {
    Log("press: Stop");
    PressButton(m_app->ProgressControl(kStop));
}

void TappadooE2eTest::SetRepeat(const std::wstring& interval) {
    const HWND repeat = m_app->MainControl(kRepeat);
    if (SendMessageW(repeat, BM_GETCHECK, 0, 0) != BST_CHECKED) {
        PressButton(repeat);
        ASSERT_TRUE(WaitUntil([&] { return SendMessageW(repeat, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 2000));
    }
    Log(L"interval: \"" + interval + L"\"");
    ASSERT_TRUE(SetText(m_app->MainControl(kInterval), interval));
}

HWND TappadooE2eTest::WaitForDialog(const std::wstring& caption, HWND except) {
    return e2e::WaitForDialog(m_app->ProcessId(), caption, kDialogTimeoutMs, except);
}

void TappadooE2eTest::ExpectMessageBox(const std::wstring& caption, const std::wstring& text, int answer) {
    const HWND box = WaitForDialog(caption);
    ASSERT_NE(box, nullptr) << "no message box captioned " << Utf8(caption) << "; " << Describe();
    const std::wstring shown = MessageBoxText(box);
    Log(L"message box: \"" + shown + L"\"");
    EXPECT_EQ(shown, text);
    EXPECT_NE(GetDlgItem(box, answer), nullptr) << "the box has no button " << answer;
    ASSERT_TRUE(AnswerDialog(box, answer));
}

void TappadooE2eTest::LoadThroughDialog(const std::wstring& path) {
    Press(kLoad);
    const HWND dialog = WaitForDialog(kOpenTitle);
    ASSERT_NE(dialog, nullptr) << "no open-file dialog; " << Describe();
    ASSERT_TRUE(EnterFileName(dialog, path));
    ASSERT_TRUE(WaitUntil([dialog] { return !IsWindow(dialog); }, kDialogTimeoutMs))
        << "the open-file dialog stayed open";
}

void TappadooE2eTest::StartWithRecording(const std::wstring& fileName, const std::vector<FileEvent>& events) {
    const std::wstring path = WorkFile(fileName);
    ASSERT_TRUE(WriteFileBytes(path, EventFileBytes(events)));
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    ASSERT_NO_FATAL_FAILURE(LoadThroughDialog(path));
    ASSERT_TRUE(WaitForRowCount(static_cast<int>(events.size())));
}

void TappadooE2eTest::SaveThroughDialog(const std::wstring& path, HWND* shown) {
    Press(kSave);
    const HWND dialog = WaitForDialog(kSaveTitle);
    ASSERT_NE(dialog, nullptr) << "no save-file dialog; " << Describe();
    if (shown != nullptr) {
        *shown = dialog;
    }
    ASSERT_TRUE(EnterFileName(dialog, path));
}

std::wstring TappadooE2eTest::RowText(const ListRow& row) {
    std::wstring text;
    for (size_t i = 0; i < row.size(); ++i) {
        text += (i == 0 ? L"" : L"   ") + row[i];
    }
    return text;
}

}  // namespace e2e
