#pragma once
// Builds a dialog's controls from its template: the kinds, texts, ids, styles, positions, sizes and tab
// order of the template, converted with the window's font.
#include <QLabel>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/linux/qt/ResourceScript.h"

namespace tappadoo::qt {

struct BuiltControl {
    const ControlTemplate* source;
    QWidget* widget;
};

// Window flags for the template's window styles: caption, close box (system menu), minimise and maximise
// boxes, tool window, topmost.
Qt::WindowFlags WindowFlagsOf(const DialogTemplate& dialog);

// Creates the controls of `dialog` inside `window`, whose font must already be the dialog font, and gives
// the window the template's client size (fixed, as a dialog frame cannot be resized). Each control's object
// name is its id's symbol ("IDC_STATIC_<index>" for the unnamed ones); the "controlId" property holds the
// id. Clicks of buttons and check boxes go to `onClick` with the control's id. Labels and check boxes whose
// text would be cut are widened into the free space beside them.
std::vector<BuiltControl> BuildControls(const DialogTemplate& dialog, QWidget& window,
                                        const std::function<void(int)>& onClick);

// Makes room for a text the program has just given `label` (a status line, a count): when the text would be
// cut, the label grows into the free space beside it, and if that is not enough its window grows wider, the
// controls right of the label moving along and the frames around it widening with it. Never shrinks.
void MakeRoomForText(QLabel& label);

}  // namespace tappadoo::qt
