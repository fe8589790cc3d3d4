#pragma once
// What the program's message boxes and file dialogs take from the window they belong to.
#include <QWidget>

namespace tappadoo::qt {

// A dialog of a topmost window must stay above it, as an owned window stays above its owner on Windows.
inline void StayAboveOwner(QWidget& dialog, const QWidget* owner) {
    if (owner != nullptr && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
}

}  // namespace tappadoo::qt
