#pragma once
// "Start With Windows And Begin Rotating": the value "Gyrandel" of the user's Run key, which the
// logon starts as `"<this exe>" /rotate` (with /settings when the start named a settings file).
#include <string>

namespace gyrandel {

// True when the Run value exists and starts this exe.
bool StartsWithWindows();

// True when the machine's Run value (HKLM, as the installation writes it with AUTOSTART=1)
// starts this exe: the program then starts for every user, whatever the user's own value says.
bool StartsWithWindowsForEveryUser();

// On writes the value for this exe and `settingsPath` (empty: none); off deletes it when it is
// ours. Answers the system's error code, 0 when it worked.
unsigned long SetStartWithWindows(bool on, const std::string& settingsPath);

}  // namespace gyrandel
