#pragma once
// "Create Desktop Shortcut": a shell link to this executable on the user's desktop.

namespace gyrandel {

// Writes (or replaces) <desktop>\Gyrandel.lnk pointing at this executable, working directory its
// folder. Reports nothing; needs COM initialised on the calling thread.
void CreateDesktopShortcut();

}  // namespace gyrandel
