// Tappadoo.exe started for real in the Wine desktop and inspected from outside, as a user would see it: the
// two windows, their controls and texts, the list columns, the tray icon, and closing. Runs as a second
// program in the same desktop; cells of the other process's controls are read through memory allocated in
// that process.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "Files.h"
#include "RemoteListView.h"
#include "TappadooProcess.h"
#include "TrayIcon.h"
#include "WindowQueries.h"

namespace {

using e2e::ClassOf;
using e2e::ProgramFolder;
using e2e::TextOf;
using e2e::TrayIconExists;
using RunningTappadoo = e2e::TappadooProcess;

LONG_PTR StyleOf(HWND window) {
    return GetWindowLongPtrW(window, GWL_STYLE);
}

LONG_PTR ExStyleOf(HWND window) {
    return GetWindowLongPtrW(window, GWL_EXSTYLE);
}

struct ChildCase {
    int id;  // -1: no id
    const wchar_t* className;
    const wchar_t* text;  // nullptr: not compared
};

// One program for the whole suite: starting it costs Wine's start-up.
class TappadooWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app_ = new RunningTappadoo(); }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(app_->Process(), nullptr) << "Tappadoo.exe did not start";
        ASSERT_NE(app_->Main(), nullptr) << "no visible window captioned Tappadoo";
    }

    // The dialog's child windows, in template order (which is the tab order), with their classes and texts.
    static void ExpectChildren(HWND dialog, const std::vector<ChildCase>& expected) {
        std::vector<HWND> children;
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            children.push_back(child);
        }
        ASSERT_EQ(children.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            // Ids are 16 bits in a template: -1 comes back as 0xFFFF.
            EXPECT_EQ(static_cast<short>(GetDlgCtrlID(children[i])), expected[i].id);
            EXPECT_EQ(ClassOf(children[i]), expected[i].className);
            if (expected[i].text != nullptr) {
                EXPECT_EQ(TextOf(children[i]), expected[i].text);
            }
        }
    }

    static RunningTappadoo* app_;
};

RunningTappadoo* TappadooWindowsTest::app_ = nullptr;

TEST_F(TappadooWindowsTest, MainWindowIsATopmostDialogWithCloseBoxOnly) {
    const HWND main = app_->Main();
    EXPECT_EQ(ClassOf(main), L"#32770");
    const LONG_PTR style = StyleOf(main);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    const LONG_PTR exStyle = ExStyleOf(main);
    EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0);
    EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
    // The window icons cannot be checked from here: Wine answers WM_GETICON only inside the window's own
    // process.
}

TEST_F(TappadooWindowsTest, MainWindowShowsItsControlsIdle) {
    const HWND main = app_->Main();
    ExpectChildren(main, {{1000, L"Button", L"Record"},
                          {1003, L"Button", L"Play"},
                          {1001, L"Button", L"Load"},
                          {1002, L"Button", L"Save"},
                          {1005, L"Button", L"Repeat"},
                          {1006, L"Edit", L""},
                          {-1, L"Static", L"Interval"},
                          {-1, L"Static", L"s"},
                          {1007, L"SysListView32", nullptr},
                          {-1, L"Button", L""},
                          {-1, L"Button", L""},
                          {1014, L"Static", L"0"},
                          {-1, L"Static", L"Count"}});
    for (int id : {1000, 1003, 1001, 1002, 1005, 1006}) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, id))) << id;
    }
    EXPECT_EQ(SendMessageW(GetDlgItem(main, 1005), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof(thread);
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &thread));
    EXPECT_EQ(thread.hwndFocus, GetDlgItem(main, 1000)) << "Record has the initial focus";
}

TEST_F(TappadooWindowsTest, EventListHasItsFiveCentredColumnsAndNoRows) {
    const HWND list = GetDlgItem(app_->Main(), 1007);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(StyleOf(list) & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);

    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    const std::vector<e2e::HeaderColumn> expected = {
        // The list view keeps its first column left-aligned, whatever the program asks for.
        {L"No", 30, HDF_LEFT},  {L"Time", 72, HDF_CENTER}, {L"Type", 68, HDF_CENTER},
        {L"X", 46, HDF_CENTER}, {L"Y", 46, HDF_CENTER},
    };
    ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        e2e::HeaderColumn column;
        ASSERT_TRUE(e2e::ReadHeaderColumn(app_->Process(), header, static_cast<int>(i), column));
        EXPECT_EQ(column.text, expected[i].text);
        EXPECT_EQ(column.width, expected[i].width);
        EXPECT_EQ(column.format & HDF_JUSTIFYMASK, expected[i].format);
    }
}

TEST_F(TappadooWindowsTest, ProgressWindowWaitsHiddenWithItsStopButton) {
    const HWND progress = app_->Progress();
    ASSERT_NE(progress, nullptr) << "no second window captioned Tappadoo";
    EXPECT_FALSE(IsWindowVisible(progress));
    EXPECT_EQ(GetWindow(progress, GW_OWNER), app_->Main());
    EXPECT_EQ(ClassOf(progress), L"#32770");
    EXPECT_EQ(StyleOf(progress) & WS_SYSMENU, 0);
    EXPECT_NE(ExStyleOf(progress) & WS_EX_TOOLWINDOW, 0);
    ExpectChildren(progress, {{1010, L"Static", L""}, {1008, L"Static", L""}, {1009, L"Button", L"Stop"}});
}

TEST_F(TappadooWindowsTest, TrayIconIsInTheTaskBar) {
    // Wine's virtual desktop has a task bar with a notification area.
    ASSERT_NE(FindWindowW(L"Shell_TrayWnd", nullptr), nullptr);
    EXPECT_TRUE(TrayIconExists(app_->Main()));
}

// The resources compiled into the program: every icon size, the manifest and the product name.
TEST(TappadooResources, ProgramCarriesItsIconSizesManifestAndVersion) {
    const std::wstring path = ProgramFolder() + L"Tappadoo.exe";
    const HMODULE image = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);

    // The icon group: a 6-byte header, then 14 bytes per image with the width first (0 meaning 256).
    const HRSRC group = FindResourceW(image, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(image, group)));
    ASSERT_NE(directory, nullptr);
    const int count = directory[4] | directory[5] << 8;
    std::vector<int> widths;
    for (int i = 0; i < count; ++i) {
        const int width = directory[6 + 14 * i];
        widths.push_back(width == 0 ? 256 : width);
    }
    EXPECT_EQ(widths, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));

    const HRSRC manifest = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(manifest, nullptr);
    const std::string manifestText(static_cast<const char*>(LockResource(LoadResource(image, manifest))),
                                   SizeofResource(image, manifest));
    EXPECT_NE(manifestText.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    EXPECT_NE(manifestText.find("PerMonitorV2"), std::string::npos);
    FreeLibrary(image);

    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> version(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, version.data()));
    const auto text = [&](const wchar_t* name) {
        void* value = nullptr;
        UINT chars = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
        if (!VerQueryValueW(version.data(), key.c_str(), &value, &chars) || value == nullptr) {
            return std::wstring(L"(missing)");
        }
        return std::wstring(static_cast<const wchar_t*>(value));
    };
    EXPECT_EQ(text(L"ProductName"), L"Tappadoo");
    // The project version, with Windows' fourth part.
    const std::string projectVersion = TAPPADOO_PROJECT_VERSION;
    const std::wstring expectedText = std::wstring(projectVersion.begin(), projectVersion.end()) + L".0";
    EXPECT_EQ(text(L"FileVersion"), expectedText);
    EXPECT_EQ(text(L"ProductVersion"), expectedText);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    ASSERT_NE(fixed, nullptr);
    const auto fourParts = [](DWORD high, DWORD low) {
        wchar_t parts[64];
        swprintf(parts, 64, L"%u.%u.%u.%u", HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low));
        return std::wstring(parts);
    };
    EXPECT_EQ(fourParts(fixed->dwFileVersionMS, fixed->dwFileVersionLS), expectedText);
    EXPECT_EQ(fourParts(fixed->dwProductVersionMS, fixed->dwProductVersionLS), expectedText);
}

TEST(TappadooClosing, CloseEndsTheProcessAndRemovesTheTrayIcon) {
    RunningTappadoo app;
    ASSERT_NE(app.Main(), nullptr) << "no visible window captioned Tappadoo";
    ASSERT_TRUE(TrayIconExists(app.Main()));

    PostMessageW(app.Main(), WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(app.Process(), e2e::kExitTimeoutMs), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(app.Process(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_FALSE(TrayIconExists(app.Main()));
}

}  // namespace
