#pragma once
// What the program under test shows, as its test agent reports it (tests/linux/e2e/agent): windows, controls,
// list rows, message boxes, file dialogs and tray icons, with positions in root pixels.
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
    bool operator==(const Rect&) const = default;
};
std::string ToString(const Rect& rect);

using Row = std::vector<std::string>;

struct Control {
    std::string objectName;
    std::string className;
    std::string kind;  // "button", "label", "edit", "group", "list" or "other"
    std::string text;
    std::string alignment;  // "left", "center" or "right" (labels and edits)
    bool enabled = false;
    bool visible = false;
    bool focus = false;
    bool checkable = false;
    bool checked = false;
    bool sunken = false;
    Rect rect;
    // Lists.
    std::vector<std::string> columnTitles;
    std::vector<std::string> columnAlignments;
    std::vector<int> columnWidths;
    std::vector<Row> rows;
    std::vector<std::vector<std::string>> cellAlignments;
    int rowCount = 0;
    bool selectsRows = false;
};

struct DialogButton {
    std::string text;
    Rect rect;
};

struct MessageBoxInfo {
    std::string text;
    std::string icon;  // "none", "information", "warning", "critical" or "question"
    std::vector<DialogButton> buttons;
};

struct FileDialogInfo {
    std::string acceptMode;  // "open" or "save"
    std::vector<std::string> nameFilters;
    std::string defaultSuffix;
    std::string directory;
    std::string fileName;
    Rect fileNameRect;
    bool confirmOverwrite = false;
};

struct Window {
    std::string objectName;
    std::string className;
    std::string title;
    std::string owner;  // object name of the window that owns it
    std::string winId;  // X window id, decimal
    bool visible = false;
    bool active = false;
    bool modal = false;
    bool stayOnTop = false;
    bool tool = false;
    bool hasIcon = false;
    Rect frame;                     // with the window manager's frame
    Rect client;                    // without it
    std::vector<int> frameMargins;  // left, top, right, bottom
    std::vector<Control> controls;
    std::optional<MessageBoxInfo> messageBox;
    std::optional<FileDialogInfo> fileDialog;

    const Control* Find(const std::string& objectName) const;
    // Visible controls of a class, in the window's order.
    std::vector<const Control*> OfClass(const std::string& className) const;
};

struct TrayIconInfo {
    bool visible = false;
    Rect rect;
};

struct UiSnapshot {
    std::string json;  // as received, for the failure report
    long long pid = 0;
    std::vector<Window> windows;
    int activeModal = -1;  // index into windows
    bool trayAvailable = false;
    std::vector<TrayIconInfo> trayIcons;

    // The window that holds the control with this object name.
    const Window* WindowWith(const std::string& controlName) const;
    const Control* Find(const std::string& controlName) const;
    // The visible windows of a class ("QMessageBox", "QFileDialog").
    std::vector<const Window*> VisibleOfClass(const std::string& className) const;
    const Window* ActiveModal() const;
};

std::optional<UiSnapshot> ParseUiSnapshot(const std::string& json);
// Asks the agent listening on `socketPath`; nothing if it does not answer within `timeoutMs`.
std::optional<UiSnapshot> FetchUiSnapshot(const std::string& socketPath, int timeoutMs = 2000);

}  // namespace e2e
