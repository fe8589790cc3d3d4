// Tappadoo for Windows: builds the platform from the Win32 implementations and hands it to the core.
#include "platform/win32/Win32Api.h"

#include <commctrl.h>

#include "app/TappadooApp.h"
#include "platform/win32/ComApartment.h"
#include "platform/win32/Win32AppIcons.h"
#include "platform/win32/Win32ClickHook.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32FileDialogs.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32MouseInput.h"
#include "platform/win32/Win32Screen.h"
#include "platform/win32/Win32TrayIcon.h"
#include "platform/win32/Win32UiThread.h"
#include "platform/win32/Win32WindowSystem.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace tappadoo;

    const win32::ComApartment com;  // the file dialogs are COM objects
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_LISTVIEW_CLASSES;
    ::InitCommonControlsEx(&controls);

    const win32::Win32AppIcons icons(instance);
    win32::Win32UiThread uiThread(instance);
    win32::Win32TrayIcon tray(icons);
    win32::Win32WindowSystem windows(instance, icons, tray);
    win32::Win32MessageBox messageBox;
    win32::Win32FileDialogs fileDialogs;
    win32::Win32Screen screen;
    win32::Win32ClickHook hook;
    win32::Win32MouseInput mouse;
    win32::Win32Clock clock;
    win32::Win32FileSystem files;

    Platform platform{windows, messageBox, fileDialogs, tray, screen, hook, mouse, clock, uiThread, files};
    CTappadooApp app(platform);
    app.InitInstance(::GetCommandLineW());
    return 0;
}
