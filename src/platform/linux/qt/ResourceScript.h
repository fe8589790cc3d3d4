#pragma once
// The two dialog templates as the Windows resource script describes them, read from its text at run time so
// that both front ends build their windows from one description. Only the small part of the resource-script
// language that the script uses is understood; anything else inside a dialog is an error, so that a change of
// the script that this reader would misread cannot go unnoticed.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tappadoo::qt {

// A rectangle in dialog units: horizontal units are a quarter, vertical ones an eighth of the dialog font's
// average character width and height.
struct DialogUnitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class ControlKind { PushButton, CheckBox, Edit, Label, GroupBox, ListView };

struct ControlTemplate {
    ControlKind kind = ControlKind::Label;
    std::string text;    // UTF-8
    std::string idName;  // the symbol of the id, "IDC_STATIC" for controls nobody addresses
    int id = -1;
    DialogUnitRect rect;
    // Style flags by name, with those the statement implies (PUSHBUTTON is also WS_TABSTOP, and so on).
    std::set<std::string, std::less<>> styles;
    std::set<std::string, std::less<>> exStyles;

    bool Has(std::string_view style) const { return styles.find(style) != styles.end(); }
    bool HasEx(std::string_view style) const { return exStyles.find(style) != exStyles.end(); }
};

struct DialogTemplate {
    std::string idName;
    int id = 0;
    DialogUnitRect rect;
    std::set<std::string, std::less<>> styles;
    std::set<std::string, std::less<>> exStyles;
    std::string caption;
    std::string fontFace;
    int fontPointSize = 0;
    std::vector<ControlTemplate> controls;  // in template order, which is the tab order

    bool Has(std::string_view style) const { return styles.find(style) != styles.end(); }
    bool HasEx(std::string_view style) const { return exStyles.find(style) != exStyles.end(); }
};

struct ResourceScript {
    std::vector<DialogTemplate> dialogs;
    const DialogTemplate* Find(int id) const;
};

// The `#define NAME value` lines of a resource header (decimal, hexadecimal, or a parenthesised negative).
std::map<std::string, int, std::less<>> ReadResourceIds(std::string_view header);

// The dialogs of a resource script whose symbols `ids` defines. Other resources are skipped. On an error,
// nullopt, and `error` (when given) names the line and what was wrong.
std::optional<ResourceScript> ReadResourceScript(std::string_view script,
                                                 const std::map<std::string, int, std::less<>>& ids,
                                                 std::string* error = nullptr);

}  // namespace tappadoo::qt
