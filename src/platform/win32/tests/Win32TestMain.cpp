// The front end's tests run on one thread that owns every window, as the program's UI thread does.
#include "platform/win32/Win32Api.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "platform/win32/ComApartment.h"

int main(int argc, char** argv) {
    const tappadoo::win32::ComApartment com;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_LISTVIEW_CLASSES;
    ::InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
