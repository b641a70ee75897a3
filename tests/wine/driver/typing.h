#pragma once
// Text typed on the keyboard: each character as the key (and Shift) that makes it, through
// SendInput, so it reaches the window with the keyboard focus as typed text does.
#include <string>

namespace gyrandel::driver {

// Answers false, typing nothing, when a character has no key on this keyboard layout.
bool SendText(const std::string& text);

}  // namespace gyrandel::driver
