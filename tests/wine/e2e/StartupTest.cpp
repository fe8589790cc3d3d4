// Start-up: what the user sees when the program opens, and that Escape and Enter close nothing.
#include <windows.h>

#include <commctrl.h>

#include "Dialogs.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooE2eTest.h"
#include "TappadooUi.h"
#include "TrayIcon.h"
#include "UnixCommand.h"
#include "WindowQueries.h"

namespace e2e {
namespace {

struct ControlCase {
    int id;
    const wchar_t* text;
};

using StartupScenario = TappadooE2eTest;

TEST_F(StartupScenario, OpensIdleWithItsControlsColumnsAndTrayIcon) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    EXPECT_EQ(TextOf(App().Main()), L"Tappadoo");
    EXPECT_TRUE(IsIdle()) << Describe();
    EXPECT_NE(GetWindowLongPtrW(App().Main(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

    const ControlCase controls[] = {{kRecord, L"Record"}, {kPlay, L"Play"},     {kLoad, L"Load"},
                                    {kSave, L"Save"},     {kRepeat, L"Repeat"}, {kInterval, L""},
                                    {kPlayCount, L"0"}};
    for (const ControlCase& control : controls) {
        EXPECT_EQ(MainText(control.id), control.text) << "control " << control.id;
    }
    EXPECT_EQ(SendMessageW(App().MainControl(kRepeat), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The labels without ids, in template order.
    std::vector<std::wstring> labels;
    for (HWND child : ChildrenOf(App().Main())) {
        if (IdOf(child) == -1 && ClassOf(child) == L"Static") {
            labels.push_back(TextOf(child));
        }
    }
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Interval", L"s", L"Count"}));

    const HWND list = App().MainControl(kEventList);
    EXPECT_EQ(ListRowCount(list), 0);
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    const std::vector<std::wstring> titles = {L"No", L"Time", L"Type", L"X", L"Y"};
    ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(titles.size()));
    for (size_t i = 0; i < titles.size(); ++i) {
        HeaderColumn column;
        ASSERT_TRUE(ReadHeaderColumn(App().Process(), header, static_cast<int>(i), column));
        EXPECT_EQ(column.text, titles[i]);
    }

    EXPECT_FALSE(IsShown(App().Progress()));
    ASSERT_NE(FindWindowW(L"Shell_TrayWnd", nullptr), nullptr) << "the virtual desktop has no task bar";
    EXPECT_TRUE(TrayIconExists(App().Main()));
}

TEST_F(StartupScenario, EscapeAndEnterCloseNothingAndPressNothing) {
    ASSERT_NO_FATAL_FAILURE(StartTappadoo());
    // Into the Interval field with a real click, so that the keys go to the main window; the digits typed
    // between them show that the keys arrive.
    const RECT field = RectOf(App().MainControl(kInterval));
    ASSERT_TRUE(XdoClick((field.left + field.right) / 2, (field.top + field.bottom) / 2));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == App().Main(); }, kStateTimeoutMs))
        << "the main window did not become active";
    ASSERT_TRUE(XdoKeys("Escape 4 Return KP_Enter 2 Escape"));

    EXPECT_TRUE(WaitUntil([&] { return MainText(kInterval) == L"42"; }, kStateTimeoutMs))
        << "typed text: \"" << Utf8(MainText(kInterval)) << "\"";
    EXPECT_TRUE(StaysFalse(
        [&] {
            return !IsIdle() || AnyOtherDialog(App().ProcessId(), App().Main(), App().Progress()) != nullptr;
        },
        500))
        << Describe();
    EXPECT_FALSE(App().HasExited());
    EXPECT_EQ(ListRowCount(App().MainControl(kEventList)), 0);
}

}  // namespace
}  // namespace e2e
