#pragma once
// When the X display goes while the program runs (its server ends, an ssh -X connection drops).

namespace tappadoo::session {

// From then on, Qt's word that the X11 connection broke makes the program say its own one line
// (DisplayLostMessage) and end at once with 1. Qt would say its line and call exit(), after which Qt 6.8
// prints two more lines about the capture's threads while destructors run.
void EndOnceWhenTheDisplayBreaks();

}  // namespace tappadoo::session
