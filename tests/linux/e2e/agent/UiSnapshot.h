#pragma once
// What the program shows at this moment, as JSON: its top-level windows with their controls, the active modal
// dialog, message box and file dialog details, and the tray icons. Positions are root-window pixels, the
// units xdotool and the X server use. Only reads; call it on the UI thread.
#include <QJsonObject>

namespace tappadoo_agent {

QJsonObject TakeUiSnapshot();

}  // namespace tappadoo_agent
