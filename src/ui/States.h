#pragma once

namespace tappadoo {

inline constexpr int STATE_IDLE = 0;
inline constexpr int STATE_RECORDING = 1;
inline constexpr int STATE_PLAYING = 2;

}  // namespace tappadoo
