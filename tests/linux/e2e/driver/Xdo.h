#pragma once
// Real X input from xdotool (XTest), as a user's mouse and keyboard would give it: the program cannot tell
// these from a person's clicks and keys.
#include <string>
#include <vector>

namespace e2e {

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 3;

// Moves the pointer to the root pixel (x, y) and clicks there (press and release).
bool XdoClick(int x, int y, int button = kLeftButton);
bool XdoMove(int x, int y);
// Key names as xdotool knows them ("Escape", "Return", "ctrl+a"), pressed in order on the focused window.
bool XdoKeys(const std::vector<std::string>& keys);
// Types the text into the focused window, character by character.
bool XdoType(const std::string& text);

}  // namespace e2e
