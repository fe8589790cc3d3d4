#pragma once
// Writing to an X server that has gone raises SIGPIPE, whose default action ends the process at once from
// whichever thread wrote. Ignored, the write fails instead: the capture and playback connections then report
// the break, and the program ends once, from its UI thread, when its own connection to the display breaks.

namespace tappadoo::qt {

// Process-wide; call once at start, before any thread is made.
void IgnoreBrokenPipes();

}  // namespace tappadoo::qt
