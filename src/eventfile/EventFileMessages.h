#pragma once
// Every text the Load and Save commands show, and the file dialogs' fixed settings.
#include <string>

namespace tappadoo {

// Message box captions.
inline constexpr const wchar_t* kCaptionError = L"エラー";
inline constexpr const wchar_t* kCaptionWarning = L"警告";

// Save refused: the table holds at most the end marker.
inline constexpr const wchar_t* kMsgNoEvents = L"イベントが記録されていません！";
// The file could not be opened (Load) or created (Save).
inline constexpr const wchar_t* kMsgFileOpenError = L"ファイルオープンエラー";
// A write of a line failed while saving.
inline constexpr const wchar_t* kMsgWriteFailure = L"書き込み処理異常";

// File dialogs.
inline constexpr const wchar_t* kDialogTitleSave = L"マウスイベントファイルの保存";
inline constexpr const wchar_t* kDialogTitleLoad = L"マウスイベントファイルの選択";
inline constexpr const wchar_t* kDialogFilter = L"Mouse Event Files(*.me) | *.me";
inline constexpr const wchar_t* kDefaultExtension = L"me";

// What went wrong in a line of an event file.
enum class LineFault {
    EndOfField,  // the comma that ends the item is missing (item 1: the line is empty or has no comma), or
                 // the line passes the length limit in the item
    Value,       // the item's value is negative (only the type's is checked)
};

// Line-number message templates; "%d" stands for the 1-based line number.
inline constexpr const wchar_t* kMsgEndOfFieldItem1 = L"データ読込異常（終端検索）[ %d行目 / 1項目]";
inline constexpr const wchar_t* kMsgValueItem1 = L"データ読込異常（値変換）[ %d行目 / 1項目]";
inline constexpr const wchar_t* kMsgEndOfFieldItem2 = L"データ読込異常（終端検索）[ %d行目 / 2項目]";
inline constexpr const wchar_t* kMsgValueItem2 = L"データ読込異常（値変換）[ %d行目 / 2項目]";
inline constexpr const wchar_t* kMsgEndOfFieldItem3 = L"データ読込異常（終端検索）[ %d行目 / 3項目]";
inline constexpr const wchar_t* kMsgValueItem3 = L"データ読込異常（値変換）[ %d行目 / 3項目]";
// A line that passes the length limit in its time or after it: the fourth item's end was not found.
inline constexpr const wchar_t* kMsgEndOfFieldItem4 = L"データ読込異常（終端検索）[ %d行目 / 4項目]";

// The template above for `fault` in `item` (1 to 3, and 4 for EndOfField) with `line` put in place of "%d";
// empty for another item.
std::wstring FormatLineMessage(LineFault fault, int item, int line);

// Reading failed after the file was opened (not at its end).
std::wstring FormatReadFailure(const std::wstring& path);
// The saved data could not be completed: the final flush, the close or the replacement of the file failed.
std::wstring FormatWriteFailure(const std::wstring& path);

}  // namespace tappadoo
