#pragma once
// The program's well-known bus name, org.tappadoo.Tappadoo, keeps it to one instance on a Wayland desktop. It
// grants nothing: neither GNOME Shell's extension nor KWin's script looks at who owns it. So a program that
// holds it but is not a Tappadoo cannot shut the program out: only another instance of this very executable
// counts as another Tappadoo.
#include <QDBusConnection>

#include <string>

namespace tappadoo::session {

inline constexpr char kProgramBusName[] = "org.tappadoo.Tappadoo";

struct ProgramNameClaim {
    enum class Outcome {
        Claimed,        // this program owns the name now
        OtherTappadoo,  // another instance of this executable owns it
        HeldByAnother,  // a program that is not this Tappadoo owns it
        Failed,         // the bus refused the request
    };
    Outcome outcome = Outcome::Failed;
    // OtherTappadoo and HeldByAnother: "process 1234 (/usr/bin/python3.11)"; Failed: the bus's error.
    std::string holder;
};

// Claims the name on `bus` without queueing or replacing; when it is taken, learns who holds it.
ProgramNameClaim ClaimProgramBusName(QDBusConnection& bus);

// What the program says when a program that is not a Tappadoo holds the name: who, and that it records and
// plays anyway.
std::string NameHeldByAnotherNotice(const std::string& holder);

}  // namespace tappadoo::session
