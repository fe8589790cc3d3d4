// The dialogs of the program's resource script, run by the window system with a recording handler.
#include "platform/win32/Win32Api.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/Win32AppIcons.h"
#include "platform/win32/Win32TrayIcon.h"
#include "platform/win32/Win32WindowSystem.h"
// Last: its macros (IDD_MAIN and the control ids) must not meet the declarations of the same names.
#include "resource.h"

namespace tappadoo::win32 {
namespace {

using Steps = std::vector<std::string>;
using test::RecordingHandler;

constexpr UINT kStep1 = WM_APP + 1;
constexpr UINT kStep2 = WM_APP + 2;
constexpr UINT kStep3 = WM_APP + 3;

void Post(IWindow& window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    ::PostMessageW(NativeHandleOf(&window), message, wParam, lParam);
}

// Ends a modal dialog the way the close box does.
void PressCloseBox(IWindow& window) {
    Post(window, WM_SYSCOMMAND, SC_CLOSE);
}

class Win32WindowSystemTest : public testing::Test {
protected:
    HINSTANCE m_instance = ::GetModuleHandleW(nullptr);
    Win32AppIcons m_icons{m_instance};
    Win32TrayIcon m_tray{m_icons};
    Win32WindowSystem m_windows{m_instance, m_icons, m_tray};
};

TEST_F(Win32WindowSystemTest, ModalRunCreatesInitialisesShowsAndEndsWithTheCloseBox) {
    RecordingHandler main;
    IWindow* created = nullptr;
    bool visibleAfterInit = false;
    bool aliveDuringDestroy = false;
    HWND handle = nullptr;
    main.onCreate = [&](IWindow& window) {
        created = &window;
        handle = NativeHandleOf(&window);
    };
    main.onInit = [&](IWindow& window) { Post(window, kStep1); };
    main.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
        if (message == kStep1) {
            visibleAfterInit = main.window->IsVisible();
            PressCloseBox(*main.window);
        }
        return std::nullopt;
    };
    main.onDestroy = [&](IWindow& window) {
        EXPECT_EQ(&window, created);
        aliveDuringDestroy = ::IsWindow(NativeHandleOf(&window)) != FALSE;
    };

    EXPECT_EQ(m_windows.RunModal(IDD_MAIN, main), IDCANCEL);
    EXPECT_EQ(main.Steps(), (Steps{"create", "init", "proc 1", "command 2", "destroy"}));
    EXPECT_TRUE(visibleAfterInit);
    EXPECT_TRUE(aliveDuringDestroy);
    EXPECT_FALSE(::IsWindow(handle));
}

TEST_F(Win32WindowSystemTest, AModalDialogIsShownAfterItsInitialisation) {
    // The main template is visible, the progress template is not; either way a modal run shows the dialog,
    // also after the initialisation hid it.
    for (const int templateId : {IDD_MAIN, IDD_PROGRESS}) {
        SCOPED_TRACE(templateId);
        RecordingHandler dialog;
        bool visible = false;
        dialog.onInit = [&](IWindow& window) {
            window.Hide();
            Post(window, kStep1);
        };
        dialog.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
            if (message == kStep1) {
                visible = dialog.window->IsVisible();
                Post(*dialog.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
            }
            return std::nullopt;
        };
        EXPECT_EQ(m_windows.RunModal(templateId, dialog), IDCANCEL);
        EXPECT_TRUE(visible);
    }
}

TEST_F(Win32WindowSystemTest, KeysFollowTheHandlersPreTranslateAnswer) {
    struct Case {
        const char* name;
        WPARAM key;
        PreTranslate answer;
        bool ends;
    };
    const Case cases[] = {
        {"Escape without dialog keys", VK_ESCAPE, PreTranslate::DispatchWithoutDialogKeys, false},
        {"Enter without dialog keys", VK_RETURN, PreTranslate::DispatchWithoutDialogKeys, false},
        {"Escape swallowed", VK_ESCAPE, PreTranslate::Swallow, false},
        {"Escape as a dialog key", VK_ESCAPE, PreTranslate::Default, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHandler main;
        std::vector<WParam> keysSeen;
        main.preTranslate = [&](MessageId message, WParam wParam, LParam) {
            if (message == WM_KEYDOWN) {
                keysSeen.push_back(wParam);
                return c.answer;
            }
            return PreTranslate::Default;
        };
        main.onInit = [&](IWindow& window) {
            ::PostMessageW(::GetDlgItem(NativeHandleOf(&window), IDC_RECORD), WM_KEYDOWN, c.key, 0);
            Post(window, kStep1);
        };
        main.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
            if (message == kStep1) {
                PressCloseBox(*main.window);
            }
            return std::nullopt;
        };
        EXPECT_EQ(m_windows.RunModal(IDD_MAIN, main), IDCANCEL);
        EXPECT_EQ(keysSeen, (std::vector<WParam>{c.key}));
        if (c.ends) {
            EXPECT_EQ(main.Steps(), (Steps{"create", "init", "command 2", "destroy"}));
        } else {
            EXPECT_EQ(main.Steps(), (Steps{"create", "init", "proc 1", "command 2", "destroy"}));
        }
    }
}

TEST_F(Win32WindowSystemTest, SwallowedMessagesNeverReachTheWindow) {
    RecordingHandler main;
    LParam seenLParam = 0;
    main.preTranslate = [&](MessageId message, WParam, LParam lParam) {
        if (message == kStep2) {
            seenLParam = lParam;
            return PreTranslate::Swallow;
        }
        return PreTranslate::Default;
    };
    main.onInit = [&](IWindow& window) {
        Post(window, kStep2, 0, -606);
        Post(window, kStep1);
    };
    main.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
        if (message == kStep1) {
            PressCloseBox(*main.window);
        }
        return std::nullopt;
    };
    m_windows.RunModal(IDD_MAIN, main);
    EXPECT_EQ(seenLParam, -606);
    EXPECT_EQ(main.Steps(), (Steps{"create", "init", "proc 1", "command 2", "destroy"}));
}

TEST_F(Win32WindowSystemTest, WindowProcResultsGoBackToTheSender) {
    RecordingHandler main;
    LRESULT handled = 0;
    LRESULT unhandled = -1;
    LRESULT dragIcon = 0;
    main.onInit = [&](IWindow& window) { Post(window, kStep1); };
    main.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
        if (message == kStep1) {
            const HWND window = NativeHandleOf(main.window);
            handled = ::SendMessageW(window, kStep2, 0, 0);
            unhandled = ::SendMessageW(window, kStep3, 0, 0);
            dragIcon = ::SendMessageW(window, WM_QUERYDRAGICON, 0, 0);
            PressCloseBox(*main.window);
        }
        if (message == kStep2) {
            return 42;
        }
        return std::nullopt;
    };
    m_windows.RunModal(IDD_MAIN, main);
    EXPECT_EQ(handled, 42);
    EXPECT_EQ(unhandled, 0);
    EXPECT_EQ(dragIcon, reinterpret_cast<LRESULT>(m_icons.Large()));
    EXPECT_NE(dragIcon, 0);
}

TEST_F(Win32WindowSystemTest, MessagesPostedFromAWorkerArriveOnTheUiThreadUnchanged) {
    RecordingHandler main;
    const DWORD uiThread = ::GetCurrentThreadId();
    DWORD handledOn = 0;
    WParam x = 0;
    LParam y = 0;
    main.onInit = [&](IWindow& window) {
        std::thread worker([&window] { window.PostToWindow(WM_HOOK_LCLICK, 1234, -606); });
        worker.join();
    };
    main.windowProc = [&](MessageId message, WParam wParam, LParam lParam) -> std::optional<LParam> {
        if (message == WM_HOOK_LCLICK) {
            handledOn = ::GetCurrentThreadId();
            x = wParam;
            y = lParam;
            PressCloseBox(*main.window);
            return 1;
        }
        return std::nullopt;
    };
    m_windows.RunModal(IDD_MAIN, main);
    EXPECT_EQ(handledOn, uiThread);
    EXPECT_EQ(x, 1234u);
    EXPECT_EQ(y, -606);
}

TEST_F(Win32WindowSystemTest, ButtonClicksGoToOnCommandAndOnlyOkAndCancelEndTheDialog) {
    RecordingHandler main;
    main.onCommand = [](int controlId) { return controlId == IDC_RECORD; };
    main.onInit = [&](IWindow& window) {
        const HWND dialog = NativeHandleOf(&window);
        ::PostMessageW(::GetDlgItem(dialog, IDC_RECORD), BM_CLICK, 0, 0);
        ::PostMessageW(::GetDlgItem(dialog, IDC_LOAD), BM_CLICK, 0, 0);  // not handled: nothing more
        Post(window, kStep1);
    };
    main.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
        if (message == kStep1) {
            Post(*main.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        }
        return std::nullopt;
    };
    EXPECT_EQ(m_windows.RunModal(IDD_MAIN, main), IDOK);
    EXPECT_EQ(main.Steps(),
              (Steps{"create", "init", "command 1000", "command 1001", "proc 1", "command 1", "destroy"}));
}

TEST_F(Win32WindowSystemTest, ARefusedCreationFailsTheRunWithoutInitialising) {
    RecordingHandler main;
    main.acceptCreate = false;
    HWND handle = nullptr;
    main.onCreate = [&](IWindow& window) { handle = NativeHandleOf(&window); };
    EXPECT_EQ(m_windows.RunModal(IDD_MAIN, main), -1);
    EXPECT_EQ(main.Steps(), (Steps{"create", "destroy"}));
    EXPECT_NE(handle, nullptr);
    EXPECT_FALSE(::IsWindow(handle));
}

TEST_F(Win32WindowSystemTest, AMissingTemplateFailsTheRun) {
    RecordingHandler main;
    EXPECT_EQ(m_windows.RunModal(4242, main), -1);
    EXPECT_TRUE(main.log.empty());
}

TEST_F(Win32WindowSystemTest, ModelessDialogIsOwnedHiddenRoutedAndDestroyedBeforeItsOwner) {
    RecordingHandler main;
    RecordingHandler progress;
    std::unique_ptr<IWindow> progressWindow;
    std::vector<std::string> order;
    std::vector<WParam> mainKeys;
    std::vector<WParam> progressKeys;

    main.onCreate = [&](IWindow& window) {
        progressWindow = m_windows.CreateModeless(IDD_PROGRESS, progress, window);
    };
    main.onInit = [&](IWindow& window) { Post(window, kStep1); };
    main.preTranslate = [&](MessageId message, WParam wParam, LParam) {
        if (message == WM_KEYDOWN) {
            mainKeys.push_back(wParam);
        }
        return PreTranslate::DispatchWithoutDialogKeys;
    };
    progress.preTranslate = [&](MessageId message, WParam wParam, LParam) {
        if (message == WM_KEYDOWN) {
            progressKeys.push_back(wParam);
        }
        return PreTranslate::Default;  // Escape becomes IDCANCEL, which the handler leaves alone
    };
    main.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
        const HWND mainHandle = NativeHandleOf(main.window);
        const HWND progressHandle = NativeHandleOf(progressWindow.get());
        if (message == kStep1) {
            EXPECT_EQ(progressWindow.get(), progress.window);
            EXPECT_EQ(::GetWindow(progressHandle, GW_OWNER), mainHandle);
            EXPECT_FALSE(progressWindow->IsVisible());
            progressWindow->Show();
            EXPECT_TRUE(progressWindow->IsVisible());
            ::PostMessageW(::GetDlgItem(progressHandle, IDC_STOP), WM_KEYDOWN, VK_ESCAPE, 0);
            Post(*main.window, kStep2);
        } else if (message == kStep2) {
            EXPECT_TRUE(::IsWindow(progressHandle));
            EXPECT_TRUE(progressWindow->IsVisible());  // an unhandled IDCANCEL leaves a modeless dialog alone
            progressWindow->Hide();
            PressCloseBox(*main.window);
        }
        return std::nullopt;
    };
    progress.onDestroy = [&](IWindow&) { order.emplace_back("progress"); };
    main.onDestroy = [&](IWindow&) { order.emplace_back("main"); };

    EXPECT_EQ(m_windows.RunModal(IDD_MAIN, main), IDCANCEL);
    EXPECT_EQ(progress.log, (Steps{"create", "init", "show", "command 2", "hide", "destroy"}));
    EXPECT_TRUE(mainKeys.empty());
    EXPECT_EQ(progressKeys, (std::vector<WParam>{VK_ESCAPE}));
    // The system destroys owned windows before their owner.
    EXPECT_EQ(order, (Steps{"progress", "main"}));
    progressWindow.reset();  // the window is gone already: nothing happens
    EXPECT_EQ(progress.Steps(), (Steps{"create", "init", "command 2", "destroy"}));
}

TEST_F(Win32WindowSystemTest, DestroyingAModelessWindowObjectDestroysItsWindow) {
    RecordingHandler main;
    RecordingHandler progress;
    RecordingHandler refusing;
    refusing.acceptCreate = false;
    HWND progressHandle = nullptr;
    bool refusedIsNull = false;
    main.onInit = [&](IWindow& window) {
        auto created = m_windows.CreateModeless(IDD_PROGRESS, progress, window);
        progressHandle = NativeHandleOf(created.get());
        created.reset();
        refusedIsNull = m_windows.CreateModeless(IDD_PROGRESS, refusing, window) == nullptr;
        PressCloseBox(window);
    };
    m_windows.RunModal(IDD_MAIN, main);
    EXPECT_NE(progressHandle, nullptr);
    EXPECT_FALSE(::IsWindow(progressHandle));
    EXPECT_EQ(progress.Steps(), (Steps{"create", "init", "destroy"}));
    EXPECT_TRUE(refusedIsNull);
    EXPECT_EQ(refusing.Steps(), (Steps{"create", "destroy"}));
}

TEST_F(Win32WindowSystemTest, WindowServicesActOnTheWindowAndItsControls) {
    RecordingHandler main;
    main.onInit = [&](IWindow& window) { Post(window, kStep1); };
    main.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
        if (message != kStep1) {
            return std::nullopt;
        }
        IWindow& window = *main.window;
        const HWND handle = NativeHandleOf(&window);

        const std::wstring longText(5000, L'z');
        for (const std::wstring& text : {std::wstring(L"  Interval  ( 3 times Play )"), std::wstring(L"警告"),
                                         std::wstring(), longText}) {
            window.SetControlText(IDC_INTERVAL, text);
            EXPECT_EQ(window.GetControlText(IDC_INTERVAL), text);
        }
        EXPECT_EQ(window.GetControlText(4242), L"");

        window.EnableControl(IDC_PLAY, false);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(handle, IDC_PLAY)));
        window.EnableControl(IDC_PLAY, true);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(handle, IDC_PLAY)));

        EXPECT_FALSE(window.IsControlChecked(IDC_REPEAT));
        ::SendDlgItemMessageW(handle, IDC_REPEAT, BM_SETCHECK, BST_CHECKED, 0);
        EXPECT_TRUE(window.IsControlChecked(IDC_REPEAT));

        window.SetCaption(L"Recording");
        wchar_t caption[32] = {};
        ::GetWindowTextW(handle, caption, 32);
        EXPECT_STREQ(caption, L"Recording");

        RECT before{};
        ::GetWindowRect(handle, &before);
        window.SetTopmost();
        EXPECT_NE(::GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        const ScreenRect rect = window.GetWindowRect();
        EXPECT_EQ(rect.left, before.left);
        EXPECT_EQ(rect.top, before.top);
        EXPECT_EQ(rect.right, before.right);
        EXPECT_EQ(rect.bottom, before.bottom);

        window.SetAppIcon();
        EXPECT_EQ(::SendMessageW(handle, WM_GETICON, ICON_BIG, 0),
                  reinterpret_cast<LRESULT>(m_icons.Large()));
        EXPECT_EQ(::SendMessageW(handle, WM_GETICON, ICON_SMALL, 0),
                  reinterpret_cast<LRESULT>(m_icons.Small()));

        IListView& list = window.GetListView(IDC_EVENT_LIST);
        EXPECT_EQ(&list, &window.GetListView(IDC_EVENT_LIST));
        list.InsertCenteredColumn(0, L"No", 30);
        list.InsertRow(0, L"1");
        EXPECT_EQ(::SendDlgItemMessageW(handle, IDC_EVENT_LIST, LVM_GETITEMCOUNT, 0, 0), 1);

        window.Hide();
        EXPECT_FALSE(window.IsVisible());
        window.Show();
        EXPECT_TRUE(window.IsVisible());

        PressCloseBox(window);
        return 0;
    };
    m_windows.RunModal(IDD_MAIN, main);
    EXPECT_EQ(NativeHandleOf(nullptr), nullptr);
}

bool TrayIconExists(HWND owner) {
    NOTIFYICONDATAW probe{};
    probe.cbSize = sizeof(probe);
    probe.hWnd = owner;
    probe.uID = 0;
    probe.uFlags = NIF_TIP;
    return ::Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

TEST_F(Win32WindowSystemTest, TrayIconComesBackWhenTheShellRestarts) {
    RecordingHandler main;
    bool added = false;
    bool existsAfterAdd = false;
    bool lostWithTheShell = true;
    bool existsAfterRestart = false;
    bool existsAfterRemove = true;
    main.onInit = [&](IWindow& window) { Post(window, kStep1); };
    main.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
        if (message != kStep1) {
            return std::nullopt;
        }
        const HWND handle = NativeHandleOf(main.window);
        added = m_tray.Add(*main.window, WM_TRAY_NOTIFY, L"Tappadoo");
        existsAfterAdd = TrayIconExists(handle);
        // A restarted shell has lost the icon and broadcasts "TaskbarCreated".
        NOTIFYICONDATAW lost{};
        lost.cbSize = sizeof(lost);
        lost.hWnd = handle;
        ::Shell_NotifyIconW(NIM_DELETE, &lost);
        lostWithTheShell = TrayIconExists(handle);
        ::SendMessageW(handle, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        existsAfterRestart = TrayIconExists(handle);
        m_tray.Remove();
        existsAfterRemove = TrayIconExists(handle);
        PressCloseBox(*main.window);
        return 0;
    };
    m_windows.RunModal(IDD_MAIN, main);
    EXPECT_TRUE(added);
    EXPECT_TRUE(existsAfterAdd);
    EXPECT_FALSE(lostWithTheShell);
    EXPECT_TRUE(existsAfterRestart);
    EXPECT_FALSE(existsAfterRemove);
}

}  // namespace
}  // namespace tappadoo::win32
