#pragma once
// What Tappadoo shows, as a user and these tests see it: the object names of its controls (their dialog ids),
// its texts, written out here rather than taken from the program so that a changed text fails a test.
#include <string>

namespace e2e {

// Main window.
inline const std::string kRecord = "IDC_RECORD";
inline const std::string kPlay = "IDC_PLAY";
inline const std::string kLoad = "IDC_LOAD";
inline const std::string kSave = "IDC_SAVE";
inline const std::string kRepeat = "IDC_REPEAT";
inline const std::string kInterval = "IDC_INTERVAL";
inline const std::string kEventList = "IDC_EVENT_LIST";
inline const std::string kPlayCount = "IDC_PLAY_COUNT";
// The six commands, enabled and disabled together.
inline const std::string kCommands[] = {kRecord, kPlay, kLoad, kSave, kRepeat, kInterval};
// Progress window.
inline const std::string kMessage = "IDC_MESSAGE";
inline const std::string kStop = "IDC_STOP";
inline const std::string kLabel = "IDC_LABEL";

inline const std::string kAppName = "Tappadoo";
inline const std::string kCaptionError = "エラー";
inline const std::string kCaptionWarning = "警告";
inline const std::string kCaptionConfirm = "確認";
inline const std::string kNoEvents = "イベントが記録されていません！";
inline const std::string kClearConfirm = "イベントデータをクリアします。よろしいですか？";
inline const std::string kHookStartFailed = "開始処理に失敗しました。アプリケーションを再起動して下さい。";
inline const std::string kIntervalRange = "Interval は 1 ～ 9999 の範囲で入力してください。";
inline const std::string kOpenTitle = "マウスイベントファイルの選択";
inline const std::string kSaveTitle = "マウスイベントファイルの保存";

// The session's notice as its message box shows a line the program said on standard error: without the
// program's name in front, beginning with a capital.
inline std::string WindowNoticeOf(std::string line) {
    const std::string name = "tappadoo: ";
    if (line.rfind(name, 0) == 0) {
        line.erase(0, name.size());
    }
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z' &&
        line.substr(0, line.find(' ')).find('.') == std::string::npos) {
        line[0] = static_cast<char>(line[0] - 'a' + 'A');
    }
    return line;
}

// The screen of the test session.
inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;

}  // namespace e2e
