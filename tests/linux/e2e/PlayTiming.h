#pragma once
// How far a played click may be from its recorded moment, as the X server stamps it.
//
// Early: never, but for the server's whole-millisecond stamps. The worker waits until each moment, counted
// from when the program took the click on Play, which comes after that click's release.
//
// Late: 60 ms. On an idle machine the injection is well under a millisecond late (the playback benchmark
// measures it and prints the figures); these tests run on shared machines with builds beside them, where a
// waking thread can wait tens of milliseconds for a core. The bound is for a plainly wrong timing (a moment
// taken from the wrong origin, a pass that drifts by its own duration), not for the precision, which the
// benchmark covers.
namespace e2e {

inline constexpr double kEarlyMs = 1;
inline constexpr double kLateMs = 60;

}  // namespace e2e
