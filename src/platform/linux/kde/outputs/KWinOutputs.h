#pragma once
// KWin's outputs in its global logical pixels, as xdg-output gives them to any Wayland client. XWayland's
// root window has these pixels at 100 % only: at other scales (5.27's XWayland, or 6.x with its applications
// scaling themselves) the root is in device pixels, so the KDE path takes the primary screen from here.
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/kde/fake-input/FakeInputMouse.h"

namespace tappadoo::kde {

struct LogicalOutput {
    std::string name;  // the output's name, which newer XWaylands give their RandR monitor
    MonitorRect rect;
};

// Opens a short Wayland connection of its own ($WAYLAND_DISPLAY); empty when there is no compositor or it
// does not offer zxdg_output_manager_v1.
std::vector<LogicalOutput> QueryLogicalOutputs();

// Of `outputs`, the one XWayland's RandR primary monitor (`primaryName`) stands for: the one of that name,
// the only one, else the one at the global origin, else the first. nullopt when `outputs` is empty.
std::optional<MonitorRect> ChoosePrimaryOutput(const std::vector<LogicalOutput>& outputs,
                                               const std::string& primaryName);

}  // namespace tappadoo::kde
