#pragma once
// A stand-in for a running Tappadoo in a process of its own: owns the program's bus name, records, prints
// "recording", then "report left|right X Y" for each report, and goes on until it is killed.

namespace tappadoo::kde::test {

int RunRecordingChild();

}  // namespace tappadoo::kde::test
