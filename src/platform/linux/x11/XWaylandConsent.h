#pragma once
// Whether XWayland asks the desktop before it plays XTEST input: started with -enable-ei-portal (GNOME 51,
// KWin 6.4 and later), it hands such input to the compositor through libei, and the compositor asks the user
// first ("Allow Remote Interaction"); until someone answers, nothing is played.
#include <string>
#include <string_view>
#include <vector>

namespace tappadoo::x11 {

struct ProcessInfo {
    int pid = 0;
    int parent = 0;
    std::vector<std::string> arguments;  // argv
};

// The display's server is the process named in its lock file, or (the compositor wrote the file and started
// XWayland) a child of it: it asks when it is an Xwayland started with -enable-ei-portal.
bool XWaylandAsksBeforeXTest(const std::vector<ProcessInfo>& processes, int lockPid);

// The same for $DISPLAY's lock file and the processes in /proc; false when they cannot be read.
bool XWaylandAsksBeforeXTest();

// The display number of a DISPLAY value (":1", ":1.0", "unix:1"), or -1.
int DisplayNumber(std::string_view display);

}  // namespace tappadoo::x11
