#pragma once
// What Tappadoo shows, as a user and this driver see it: control ids of its two dialogs, its texts, and where
// things are on the 1920 x 1080 screen of the test session.
#include <string>

namespace e2e {

// Main window.
inline constexpr int kRecord = 1000;
inline constexpr int kLoad = 1001;
inline constexpr int kSave = 1002;
inline constexpr int kPlay = 1003;
inline constexpr int kRepeat = 1005;
inline constexpr int kInterval = 1006;
inline constexpr int kEventList = 1007;
inline constexpr int kPlayCount = 1014;
inline constexpr int kCommands[] = {kRecord, kPlay, kLoad, kSave, kRepeat, kInterval};
// Progress window.
inline constexpr int kMessage = 1008;
inline constexpr int kStop = 1009;
inline constexpr int kLabel = 1010;

inline constexpr int kListColumns = 5;

inline const std::wstring kAppName = L"Tappadoo";
inline const std::wstring kCaptionError = L"エラー";
inline const std::wstring kCaptionWarning = L"警告";
inline const std::wstring kCaptionConfirm = L"確認";
inline const std::wstring kNoEvents = L"イベントが記録されていません！";
inline const std::wstring kClearConfirm = L"イベントデータをクリアします。よろしいですか？";
inline const std::wstring kIntervalRange = L"Interval は 1 ～ 9999 の範囲で入力してください。";
inline const std::wstring kFileOpenError = L"ファイルオープンエラー";
inline const std::wstring kOpenTitle = L"マウスイベントファイルの選択";
inline const std::wstring kSaveTitle = L"マウスイベントファイルの保存";

// The screen of the session, its task bar and the first (only) icon of the notification area in it.
inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;
inline constexpr int kTaskBarTop = 1060;
inline constexpr int kTrayIconX = 1909;
inline constexpr int kTrayIconY = 1069;
// Where the pointer waits while clicks are played: a corner nothing is played on.
inline constexpr int kParkX = 1919;
inline constexpr int kParkY = 0;

}  // namespace e2e
