// Tappadoo.exe started for real in the Wine desktop and inspected from outside, as a user would see it: the
// two windows, their controls and texts, the list columns, the tray icon, and closing. Runs as a second
// program in the same desktop; cells of the other process's controls are read through memory allocated in
// that process.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kStartTimeoutMs = 20000;  // a cold Wine start takes a few seconds
constexpr DWORD kExitTimeoutMs = 5000;

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

LONG_PTR StyleOf(HWND window) {
    return GetWindowLongPtrW(window, GWL_STYLE);
}

LONG_PTR ExStyleOf(HWND window) {
    return GetWindowLongPtrW(window, GWL_EXSTYLE);
}

// Memory inside another process, for messages whose parameters point to structures.
class RemoteMemory {
public:
    RemoteMemory(HANDLE process, SIZE_T size)
        : process_(process),
          address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
    ~RemoteMemory() {
        if (address_ != nullptr) {
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        }
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    char* Address() const { return static_cast<char*>(address_); }
    bool Write(SIZE_T offset, const void* data, SIZE_T size) const {
        return WriteProcessMemory(process_, Address() + offset, data, size, nullptr) != FALSE;
    }
    bool Read(SIZE_T offset, void* data, SIZE_T size) const {
        return ReadProcessMemory(process_, Address() + offset, data, size, nullptr) != FALSE;
    }

private:
    HANDLE process_;
    void* address_;
};

struct Column {
    std::wstring text;
    int width;
    int format;
};

// Reads one column of a header control that lives in `process`.
bool ReadColumn(HANDLE process, HWND header, int index, Column& column) {
    constexpr SIZE_T kTextOffset = 256;
    constexpr int kTextChars = 64;
    RemoteMemory memory(process, kTextOffset + kTextChars * sizeof(wchar_t));
    if (memory.Address() == nullptr) {
        return false;
    }
    HDITEMW item = {};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = reinterpret_cast<LPWSTR>(memory.Address() + kTextOffset);
    item.cchTextMax = kTextChars;
    if (!memory.Write(0, &item, sizeof(item)) ||
        !SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(memory.Address()))) {
        return false;
    }
    wchar_t text[kTextChars] = {};
    if (!memory.Read(0, &item, sizeof(item)) || !memory.Read(kTextOffset, text, sizeof(text))) {
        return false;
    }
    text[kTextChars - 1] = L'\0';
    column = {text, item.cxy, item.fmt};
    return true;
}

struct Search {
    DWORD processId;
    std::vector<HWND> windows;
};

// The top-level windows of a process captioned "Tappadoo".
std::vector<HWND> TappadooWindows(DWORD processId) {
    Search search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* found = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == found->processId && TextOf(window) == L"Tappadoo") {
                found->windows.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

// Whether the tray holds the icon (window, id 0): changing an icon that does not exist fails. The change sets
// the tip the program gives it, so nothing visible changes.
bool TrayIconExists(HWND window) {
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = 0;
    data.uFlags = NIF_TIP;
    lstrcpynW(data.szTip, L"Tappadoo", ARRAYSIZE(data.szTip));
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

class RunningTappadoo {
public:
    RunningTappadoo() {
        const std::wstring path = ProgramFolder() + L"Tappadoo.exe";
        std::wstring commandLine = L"\"" + path + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_)) {
            return;
        }
        const ULONGLONG end = GetTickCount64() + kStartTimeoutMs;
        while (main_ == nullptr && GetTickCount64() < end) {
            for (HWND window : TappadooWindows(process_.dwProcessId)) {
                if (IsWindowVisible(window)) {
                    main_ = window;
                }
            }
            Sleep(20);
        }
        for (HWND window : TappadooWindows(process_.dwProcessId)) {
            if (window != main_) {
                progress_ = window;
            }
        }
    }
    ~RunningTappadoo() {
        if (process_.hProcess != nullptr) {
            // Closed as a user closes it, so that it takes its tray icon along; ended if that fails.
            if (main_ != nullptr) {
                PostMessageW(main_, WM_CLOSE, 0, 0);
            }
            if (WaitForSingleObject(process_.hProcess, kExitTimeoutMs) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 1);
            }
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }
    RunningTappadoo(const RunningTappadoo&) = delete;
    RunningTappadoo& operator=(const RunningTappadoo&) = delete;

    HANDLE Process() const { return process_.hProcess; }
    HWND Main() const { return main_; }
    HWND Progress() const { return progress_; }

private:
    PROCESS_INFORMATION process_ = {};
    HWND main_ = nullptr;
    HWND progress_ = nullptr;
};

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
    const std::vector<Column> expected = {
        // The list view keeps its first column left-aligned, whatever the program asks for.
        {L"No", 30, HDF_LEFT},  {L"Time", 72, HDF_CENTER}, {L"Type", 68, HDF_CENTER},
        {L"X", 46, HDF_CENTER}, {L"Y", 46, HDF_CENTER},
    };
    ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        Column column;
        ASSERT_TRUE(ReadColumn(app_->Process(), header, static_cast<int>(i), column));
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
    void* product = nullptr;
    UINT productChars = 0;
    ASSERT_TRUE(
        VerQueryValueW(version.data(), L"\\StringFileInfo\\040904b0\\ProductName", &product, &productChars));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(product)), L"Tappadoo");
}

TEST(TappadooClosing, CloseEndsTheProcessAndRemovesTheTrayIcon) {
    RunningTappadoo app;
    ASSERT_NE(app.Main(), nullptr) << "no visible window captioned Tappadoo";
    ASSERT_TRUE(TrayIconExists(app.Main()));

    PostMessageW(app.Main(), WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(app.Process(), kExitTimeoutMs), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(app.Process(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_FALSE(TrayIconExists(app.Main()));
}

}  // namespace
