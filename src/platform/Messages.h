#pragma once
// Window-message vocabulary shared by the core and every front end. The values are those of the
// Windows messages the program relies on; other front ends translate their events into them.
#include <cstdint>

namespace tappadoo {

using MessageId = unsigned int;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;

// The program's private messages (above WM_USER).
inline constexpr MessageId WM_TRAY_NOTIFY = 1657;  // 0x0679: lParam = mouse message at the tray icon
inline constexpr MessageId WM_RECORD_STOP = 1658;  // 0x067A: Stop while recording
inline constexpr MessageId WM_PLAY_STOP = 1659;    // 0x067B: Stop while playing, or the worker's natural end
inline constexpr MessageId WM_HOOK_LCLICK = 10505; // 0x2909: wParam = screen x, lParam = screen y
inline constexpr MessageId WM_HOOK_RCLICK = 10506; // 0x290A

// System messages the core looks at.
inline constexpr MessageId kMsgKeyDown = 0x0100;       // WM_KEYDOWN
inline constexpr MessageId kMsgSysCommand = 0x0112;    // WM_SYSCOMMAND
inline constexpr MessageId kMsgLButtonDown = 0x0201;   // WM_LBUTTONDOWN
inline constexpr MessageId kMsgRButtonDown = 0x0204;   // WM_RBUTTONDOWN
inline constexpr MessageId kMsgMouseMove = 0x0200;     // WM_MOUSEMOVE
inline constexpr MessageId kMsgLButtonDblClk = 0x0203; // WM_LBUTTONDBLCLK
inline constexpr WParam kSysCommandClose = 0xF060;     // SC_CLOSE
inline constexpr WParam kKeyEscape = 27;               // VK_ESCAPE
inline constexpr WParam kKeyEnter = 13;                // VK_RETURN

}  // namespace tappadoo
