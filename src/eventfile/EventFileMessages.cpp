#include "eventfile/EventFileMessages.h"

namespace tappadoo {

std::wstring FormatLineMessage(LineFault fault, int item, int line) {
    static constexpr const wchar_t* kEndOfField[] = {kMsgEndOfFieldItem1, kMsgEndOfFieldItem2,
                                                     kMsgEndOfFieldItem3, kMsgEndOfFieldItem4};
    static constexpr const wchar_t* kValue[] = {kMsgValueItem1, kMsgValueItem2, kMsgValueItem3};
    const int items = fault == LineFault::EndOfField ? 4 : 3;
    if (item < 1 || item > items) {
        return L"";
    }
    const std::size_t index = static_cast<std::size_t>(item - 1);
    std::wstring text = fault == LineFault::EndOfField ? kEndOfField[index] : kValue[index];
    const std::size_t at = text.find(L"%d");
    text.replace(at, 2, std::to_wstring(line));
    return text;
}

std::wstring FormatReadFailure(const std::wstring& path) {
    return L"ファイル " + path + L" の読み込み中にエラーが発生しました。";
}

std::wstring FormatWriteFailure(const std::wstring& path) {
    return L"ファイル " + path + L" への書き込み中にエラーが発生しました。";
}

}  // namespace tappadoo
