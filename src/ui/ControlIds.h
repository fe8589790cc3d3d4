#pragma once
// Control ids of the two dialogs; the dialog templates of each front end use the same numbers.

namespace tappadoo {

inline constexpr int IDC_RECORD = 1000;
inline constexpr int IDC_LOAD = 1001;
inline constexpr int IDC_SAVE = 1002;
inline constexpr int IDC_PLAY = 1003;
inline constexpr int IDC_REPEAT = 1005;
inline constexpr int IDC_INTERVAL = 1006;
inline constexpr int IDC_EVENT_LIST = 1007;
inline constexpr int IDC_MESSAGE = 1008;
inline constexpr int IDC_STOP = 1009;
inline constexpr int IDC_LABEL = 1010;
inline constexpr int IDC_PLAY_COUNT = 1014;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

}  // namespace tappadoo
