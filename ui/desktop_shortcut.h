#pragma once
// "Create Desktop Shortcut": a shell link to this executable on the user's desktop.

namespace gyrandel {

// Writes (or replaces) <desktop>\Gyrandel.lnk pointing at this executable, working directory its
// folder. Reports nothing; makes its own COM apartment on the calling thread for the call.
void CreateDesktopShortcut();

}  // namespace gyrandel
