#pragma once
// The font the dialogs are laid out with.
#include <QFont>
#include <QStringList>
#include <string>

#include "platform/linux/qt/DialogUnits.h"

namespace tappadoo::qt {

// Proportional fonts with Japanese glyphs, best first, tried when the template's own face is missing.
QStringList JapaneseUiFontFamilies();

// The template's face if the machine has it, else the first Japanese UI font it has, else the application
// font; at the template's size in points.
QFont DialogFont(const std::string& templateFace, int pointSize);

// The font's base units as Windows measures them.
BaseUnits BaseUnitsOf(const QFont& font);

}  // namespace tappadoo::qt
