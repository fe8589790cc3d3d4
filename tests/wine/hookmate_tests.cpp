// Hookmate.dll under Wine: loaded the way Tappadoo loads it (full path, GetProcAddress), driven with injected
// clicks (SendInput) inside the virtual desktop. Runs in the test session's desktop; clicks land on the
// desktop background or on this program's own window.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Hookmate.h"

namespace {

struct Report {
    HWND window;
    UINT message;
    LONG x;  // read back through 32 bits, as a receiver does
    LONG y;
};

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

template <typename Function>
Function Export(HMODULE module, const char* name) {
    // Through the generic function pointer type, which converts to any other without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Absolute input coordinates that land on the given pixel: the system maps n to floor(n * size / 65536).
LONG AbsoluteFor(int pixel, int size) {
    return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + size - 1) / size);
}

void InjectPress(DWORD downFlag, DWORD upFlag, int x, int y) {
    const LONG ax = AbsoluteFor(x, GetSystemMetrics(SM_CXSCREEN));
    const LONG ay = AbsoluteFor(y, GetSystemMetrics(SM_CYSCREEN));
    INPUT inputs[3] = {};
    const DWORD flags[3] = {MOUSEEVENTF_MOVE, downFlag, upFlag};
    for (int i = 0; i < 3; ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dx = ax;
        inputs[i].mi.dy = ay;
        inputs[i].mi.dwFlags = flags[i] | MOUSEEVENTF_ABSOLUTE;
    }
    ASSERT_EQ(SendInput(3, inputs, sizeof(INPUT)), 3u);
}

// Left presses that reached a window of this program: shows that the hook lets input through.
int g_targetPresses = 0;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        ++g_targetPresses;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class HookmateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::wstring path = ProgramFolder() + kHookmateDllName;
        module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(module_, nullptr) << "cannot load Hookmate.dll beside the test program";
        start_ = Export<HookStartFunction>(module_, kHookStartExport);
        stop_ = Export<HookStopFunction>(module_, kHookStopExport);
        ASSERT_NE(start_, nullptr);
        ASSERT_NE(stop_, nullptr);

        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"HookmateTestWindow";
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&windowClass);
    }

    void SetUp() override {
        ASSERT_NE(module_, nullptr);
        receiver_ = CreateHiddenWindow();
        ASSERT_NE(receiver_, nullptr);
        // Moves away the pointer the desktop centred when it started, so no stale position is reported.
        InjectMove(5, 5);
        Collect(100);
        g_targetPresses = 0;
    }

    void TearDown() override {
        stop_();
        DestroyWindow(receiver_);
        Collect(50);
    }

    // The receiver of the reports: never shown, so no click lands on it.
    static HWND CreateHiddenWindow() {
        return CreateWindowExW(0, L"HookmateTestWindow", L"receiver", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    static void InjectMove(int x, int y) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = AbsoluteFor(x, GetSystemMetrics(SM_CXSCREEN));
        input.mi.dy = AbsoluteFor(y, GetSystemMetrics(SM_CYSCREEN));
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &input, sizeof(INPUT));
    }

    // Runs this thread's message loop (which is where the low-level hook is called) for the given time and
    // returns the reports that arrived, in order.
    static std::vector<Report> Collect(DWORD milliseconds) {
        std::vector<Report> reports;
        const ULONGLONG end = GetTickCount64() + milliseconds;
        while (GetTickCount64() < end) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == kHookLeftClickMessage || msg.message == kHookRightClickMessage) {
                    reports.push_back({msg.hwnd, msg.message, static_cast<LONG>(msg.wParam),
                                       static_cast<LONG>(msg.lParam)});
                }
                DispatchMessageW(&msg);
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return reports;
    }

    // Collects until `count` reports have arrived or two seconds have passed, then a little longer so that
    // surplus reports show up too.
    static std::vector<Report> CollectAtLeast(size_t count) {
        std::vector<Report> reports;
        const ULONGLONG end = GetTickCount64() + 2000;
        while (reports.size() < count && GetTickCount64() < end) {
            const std::vector<Report> more = Collect(20);
            reports.insert(reports.end(), more.begin(), more.end());
        }
        const std::vector<Report> surplus = Collect(200);
        reports.insert(reports.end(), surplus.begin(), surplus.end());
        return reports;
    }

    static HMODULE module_;
    static HookStartFunction start_;
    static HookStopFunction stop_;
    HWND receiver_ = nullptr;
};

HMODULE HookmateTest::module_ = nullptr;
HookStartFunction HookmateTest::start_ = nullptr;
HookStopFunction HookmateTest::stop_ = nullptr;

TEST_F(HookmateTest, RefusesAMissingOrDestroyedWindow) {
    EXPECT_EQ(start_(nullptr, 3), 0);
    const HWND gone = CreateHiddenWindow();
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(start_(gone, 3), 0);

    // Nothing runs after a refused start: a click reports nothing.
    InjectPress(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 300, 300);
    EXPECT_TRUE(Collect(300).empty());
}

struct PressCase {
    const char* name;
    DWORD downFlag;
    DWORD upFlag;
    int x;
    int y;
    UINT expectedMessage;  // 0: not reported
};

void PrintTo(const PressCase& press, std::ostream* out) {
    *out << press.name;
}

class HookmatePressTest : public HookmateTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(HookmatePressTest, ReportsLeftAndRightPressesWithTheirScreenPosition) {
    const PressCase& press = GetParam();
    ASSERT_NE(start_(receiver_, 3), 0);
    InjectPress(press.downFlag, press.upFlag, press.x, press.y);

    const std::vector<Report> reports = CollectAtLeast(press.expectedMessage != 0 ? 1 : 0);
    if (press.expectedMessage == 0) {
        EXPECT_TRUE(reports.empty()) << "reported " << reports.size() << " times";
        return;
    }
    // One report for the press; the release is not reported.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].window, receiver_);
    EXPECT_EQ(reports[0].message, press.expectedMessage);
    EXPECT_EQ(reports[0].x, press.x);
    EXPECT_EQ(reports[0].y, press.y);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, HookmatePressTest,
    ::testing::Values(
        PressCase{"LeftInside", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 640, 360, kHookLeftClickMessage},
        PressCase{"RightInside", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 1234, 567,
                  kHookRightClickMessage},
        PressCase{"LeftTopLeftCorner", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0, 0, kHookLeftClickMessage},
        PressCase{"RightFarEdge", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 1919, 1000,
                  kHookRightClickMessage},
        PressCase{"MiddleIsIgnored", MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 500, 500, 0}),
    [](const ::testing::TestParamInfo<PressCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(HookmateTest, KeepsTheOrderOfQuickPresses) {
    ASSERT_NE(start_(receiver_, 3), 0);
    InjectPress(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 100, 200);
    InjectPress(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 300, 400);
    InjectPress(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 100, 200);

    const std::vector<Report> reports = CollectAtLeast(3);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].message, kHookLeftClickMessage);
    EXPECT_EQ(reports[1].message, kHookRightClickMessage);
    EXPECT_EQ(reports[1].x, 300);
    EXPECT_EQ(reports[1].y, 400);
    EXPECT_EQ(reports[2].message, kHookLeftClickMessage);
}

TEST_F(HookmateTest, ReportsNothingAfterStop) {
    ASSERT_NE(start_(receiver_, 3), 0);
    InjectPress(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 700, 700);
    ASSERT_EQ(CollectAtLeast(1).size(), 1u);

    stop_();
    InjectPress(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 710, 710);
    InjectPress(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 720, 720);
    EXPECT_TRUE(Collect(400).empty());

    // A stopped hook starts again, and stopping twice is harmless.
    stop_();
    ASSERT_NE(start_(receiver_, 3), 0);
    InjectPress(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 730, 730);
    const std::vector<Report> reports = CollectAtLeast(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, kHookRightClickMessage);
}

TEST_F(HookmateTest, ASecondStartMovesTheReportsToTheNewWindow) {
    const HWND second = CreateHiddenWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(start_(receiver_, 3), 0);
    ASSERT_NE(start_(second, 3), 0);
    InjectPress(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 800, 300);

    const std::vector<Report> reports = CollectAtLeast(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].window, second);

    // A refused start leaves the running hook and its receiver as they were.
    EXPECT_EQ(start_(nullptr, 3), 0);
    InjectPress(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 810, 310);
    const std::vector<Report> after = CollectAtLeast(1);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].window, second);
    stop_();
    DestroyWindow(second);
}

TEST_F(HookmateTest, LetsThePressReachTheWindowUnderThePointer) {
    const HWND target =
        CreateWindowExW(WS_EX_TOPMOST, L"HookmateTestWindow", L"target", WS_POPUP | WS_VISIBLE, 400, 400, 200,
                        100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(target, nullptr);
    Collect(200);  // let the window appear
    ASSERT_NE(start_(receiver_, 3), 0);
    InjectPress(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 500, 450);

    const std::vector<Report> reports = CollectAtLeast(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].x, 500);
    EXPECT_EQ(reports[0].y, 450);
    EXPECT_EQ(g_targetPresses, 1);
    DestroyWindow(target);
}

}  // namespace
