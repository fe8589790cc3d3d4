#pragma once
// What the program shares with the Windows build from res/, built into the executable: the dialog templates
// of the resource script and the application icon.
#include <QIcon>
#include <optional>
#include <string>

#include "platform/linux/qt/ResourceScript.h"

namespace tappadoo::qt {

// The dialogs of res/Tappadoo.rc with the symbols of res/resource.h. On failure nullopt and `error` says why.
std::optional<ResourceScript> LoadDialogTemplates(std::string* error = nullptr);

// Every size res/Tappadoo.ico holds.
QIcon LoadAppIcon();

}  // namespace tappadoo::qt
