// Mouse input and the click hook. Needs a Wine virtual desktop (or a real Windows session): the cursor moves
// and the clicks land on the desktop.
#include "platform/win32/Win32Api.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "platform/win32/Win32AppIcons.h"
#include "platform/win32/Win32ClickHook.h"
#include "platform/win32/Win32DialogWindow.h"
#include "platform/win32/Win32MouseInput.h"
#include "platform/win32/Win32TrayIcon.h"
#include "platform/win32/Win32WindowSystem.h"

namespace tappadoo::win32 {
namespace {

using test::PumpUntil;

// Where an absolute position lands: the system maps 0..65535 onto the primary screen's pixels.
int ExpectedPixel(int normalised, int screenSize) {
    return static_cast<int>(static_cast<long long>(normalised) * screenSize / 65536);
}

bool CursorAt(int x, int y) {
    POINT cursor{};
    return ::GetCursorPos(&cursor) && cursor.x == x && cursor.y == y;
}

TEST(Win32MouseInputTest, AbsoluteMovesLandOnTheScaledPixel) {
    Win32MouseInput mouse;
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int x;
        int y;
    };
    const Case cases[] = {{0, 0}, {32767, 32768}, {32768, 32767}, {65535, 65535}, {1000, 60000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        mouse.Send(kMouseMoveAbsolute, c.x, c.y);
        const int x = ExpectedPixel(c.x, width);
        const int y = ExpectedPixel(c.y, height);
        EXPECT_TRUE(PumpUntil([&] { return CursorAt(x, y); }, std::chrono::milliseconds(2000)));
    }
}

class Win32ClickHookTest : public testing::Test {
protected:
    Win32ClickHookTest() : m_window(m_windows, m_handler, Win32DialogWindow::Kind::Modeless) {
        m_handler.windowProc = [this](MessageId message, WParam wParam,
                                      LParam lParam) -> std::optional<LParam> {
            if (message == WM_HOOK_LCLICK || message == WM_HOOK_RCLICK) {
                // Positions come as 32-bit values widened with their sign.
                m_reports.push_back({message, static_cast<int>(wParam), static_cast<int>(lParam)});
                return 0;
            }
            return std::nullopt;
        };
    }

    void SetUp() override { ASSERT_TRUE(m_window.Create(IDD_PROGRESS, nullptr)); }

    void Click(std::uint32_t down, std::uint32_t up, int x, int y) {
        m_mouse.Send(kMouseMoveAbsolute, x, y);
        m_mouse.Send(down, 0, 0);
        m_mouse.Send(up, 0, 0);
    }

    struct Report {
        MessageId message;
        int x;
        int y;
    };

    HINSTANCE m_instance = ::GetModuleHandleW(nullptr);
    Win32AppIcons m_icons{m_instance};
    Win32TrayIcon m_tray{m_icons};
    Win32WindowSystem m_windows{m_instance, m_icons, m_tray};
    test::RecordingHandler m_handler;
    Win32DialogWindow m_window;
    Win32MouseInput m_mouse;
    std::vector<Report> m_reports;
};

TEST_F(Win32ClickHookTest, ReportsClicksToTheWindowUntilStopped) {
    Win32ClickHook hook;  // Hookmate.dll beside the test program
    ASSERT_NE(hook.HookStart(m_window, 3), 0);
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);

    Click(kMouseLeftDown, kMouseLeftUp, 32768, 16384);
    Click(kMouseRightDown, kMouseRightUp, 16384, 49152);
    ASSERT_TRUE(PumpUntil([&] { return m_reports.size() >= 2; }));
    EXPECT_EQ(m_reports[0].message, WM_HOOK_LCLICK);
    EXPECT_EQ(m_reports[0].x, ExpectedPixel(32768, width));
    EXPECT_EQ(m_reports[0].y, ExpectedPixel(16384, height));
    EXPECT_EQ(m_reports[1].message, WM_HOOK_RCLICK);
    EXPECT_EQ(m_reports[1].x, ExpectedPixel(16384, width));
    EXPECT_EQ(m_reports[1].y, ExpectedPixel(49152, height));

    hook.HookStop();
    test::PumpFor(std::chrono::milliseconds(100));  // reports posted before the stop
    const std::size_t reportsAtStop = m_reports.size();
    Click(kMouseLeftDown, kMouseLeftUp, 32768, 32768);
    test::PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(m_reports.size(), reportsAtStop);
}

TEST_F(Win32ClickHookTest, StartFailsWhenTheLibraryIsMissingOrBroken) {
    wchar_t systemFolder[MAX_PATH] = {};
    ASSERT_GT(::GetSystemDirectoryW(systemFolder, MAX_PATH), 0u);
    const std::wstring withoutExports = std::wstring(systemFolder) + L"\\kernel32.dll";
    const std::wstring libraries[] = {L"", L"C:\\no such folder\\Hookmate.dll", withoutExports};
    for (const std::wstring& library : libraries) {
        Win32ClickHook hook(library);
        EXPECT_EQ(hook.HookStart(m_window, 3), 0);
        hook.HookStop();  // harmless without a library
    }
}

TEST_F(Win32ClickHookTest, StartFailsForAWindowThatIsGone) {
    Win32ClickHook hook;
    m_window.Destroy();
    EXPECT_EQ(hook.HookStart(m_window, 3), 0);
}

}  // namespace
}  // namespace tappadoo::win32
