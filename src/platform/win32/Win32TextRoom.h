#pragma once
// Room for the texts of a dialog's controls in the font and at the dpi they actually get: a template's sizes
// were chosen for one font, and another (a replacement font, a larger dpi) may need more.
#include "platform/win32/Win32Api.h"

#include <string>

namespace tappadoo::win32 {

// The width of `text` in `control`'s font, in pixels.
int TextWidth(HWND control, const std::wstring& text);
// The dots per inch `control` is drawn at (96 at 100 %).
int DpiOf(HWND control);

// The room a control's text needs: the text and what the control draws beside it (a check box's box).
// 0 for a control without text to fit (group boxes, edit fields, lists).
int NeededWidth(HWND control);

// Widens every control of `dialog` whose text does not fit into the free space beside it, never over
// another control on its rows nor out of the dialog.
void FitControlsToTheirTexts(HWND dialog);
// The same for one control whose text has just been set (a label's status line): it widens into the free
// space beside it, the others stay where they are.
void MakeRoomForText(HWND dialog, HWND control);

}  // namespace tappadoo::win32
