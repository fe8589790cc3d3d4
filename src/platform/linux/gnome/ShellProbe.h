#pragma once
// At start on a GNOME Wayland session: can clicks go through the program's GNOME Shell extension? The program
// claims its well-known name (one instance of it at a time), then asks the extension for its interface
// version and the primary monitor (which the extension gives once the user has allowed this program). When
// the extension does not answer, the shell's own extension list tells whether it is missing or merely not
// enabled, so the notice can say what to do.
#include <optional>
#include <string>

#include "platform/linux/gnome/ShellBus.h"

namespace tappadoo::gnome {

enum class ShellPath {
    Ready,         // the extension answers with this program's interface version
    NoBus,         // no session bus
    NameTaken,     // another Tappadoo (this executable) owns the well-known name
    NoShell,       // nothing answers as gnome-shell on the session bus
    NotInstalled,  // gnome-shell does not know the extension
    NotEnabled,    // installed, but not running (disabled, not loaded yet, or in error)
    OtherVersion,  // the extension speaks another interface version
    Refused,       // the extension refused this program
    Failed,        // any other error
};

struct ProbeResult {
    ShellPath path = ShellPath::Failed;
    unsigned int version = 0;   // OtherVersion: the extension's
    Monitor primary;            // Ready: the primary monitor, when primaryKnown
    bool primaryKnown = false;  // false: the user has not allowed this program yet
    std::string nameHeldBy;  // Ready: who holds the program's bus name, when a program that is not a Tappadoo
    std::string detail;      // the error the bus gave, when there was one
};

// Claims the well-known name on `bus` and asks the extension. Blocks the calling thread for at most a few
// call timeouts.
ProbeResult ProbeShellExtension(ShellBus& bus);

}  // namespace tappadoo::gnome
