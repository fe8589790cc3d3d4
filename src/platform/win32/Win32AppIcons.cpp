#include "platform/win32/Win32AppIcons.h"

#include "resource.h"

namespace tappadoo::win32 {

namespace {

HICON LoadAppIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                           ::GetSystemMetrics(widthMetric), ::GetSystemMetrics(heightMetric),
                                           LR_DEFAULTCOLOR));
}

}  // namespace

Win32AppIcons::Win32AppIcons(HINSTANCE instance)
    : m_large(LoadAppIcon(instance, SM_CXICON, SM_CYICON)),
      m_small(LoadAppIcon(instance, SM_CXSMICON, SM_CYSMICON)) {}

}  // namespace tappadoo::win32
