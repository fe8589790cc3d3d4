#pragma once
// The program's fixed user-visible texts.

namespace tappadoo::texts {

inline constexpr const wchar_t* kAppName = L"Tappadoo";

inline constexpr const wchar_t* kCaptionError = L"エラー";
inline constexpr const wchar_t* kCaptionWarning = L"警告";
inline constexpr const wchar_t* kCaptionConfirm = L"確認";

inline constexpr const wchar_t* kNoEvents = L"イベントが記録されていません！";
inline constexpr const wchar_t* kClearConfirm = L"イベントデータをクリアします。よろしいですか？";
inline constexpr const wchar_t* kHookStartFailed = L"開始処理に失敗しました。アプリケーションを再起動して下さい。";
inline constexpr const wchar_t* kIntervalRangeFormat = L"Interval は %d ～ %d の範囲で入力してください。";
inline constexpr const wchar_t* kEventCountMax = L"  Event Count MAX!!! ";
inline constexpr const wchar_t* kIntervalStatusFormat = L"  Interval  ( %d times Play )";

inline constexpr const wchar_t* kCaptionRecording = L"Recording";
inline constexpr const wchar_t* kCaptionPlaying = L"Playing";
inline constexpr const wchar_t* kLabelRecording = L"Get Event";
inline constexpr const wchar_t* kLabelPlaying = L"Next Event";

inline constexpr const wchar_t* kOpenTitle = L"マウスイベントファイルの選択";
inline constexpr const wchar_t* kSaveTitle = L"マウスイベントファイルの保存";
// The filter as the dialogs are given it: display name (with its trailing blank) and pattern.
inline constexpr const wchar_t* kFilterName = L"Mouse Event Files(*.me) ";
inline constexpr const wchar_t* kFilterPattern = L"*.me";
inline constexpr const wchar_t* kDefaultExtension = L"me";

}  // namespace tappadoo::texts
