#pragma once
// Tray icon tips as the user sees them when pointing at an icon. Wine's task bar keeps one tooltip
// control per icon, owned by the bar and in its process; the tip is read from that control. The
// controls of removed icons stay behind with an empty tool rectangle, so only tools that cover a
// place on the bar count. On the X root window the tips of the icons in Wine's own tray are read.
#include <windows.h>

#include <string>
#include <vector>

namespace gyrandel::driver {

// The tip texts of every icon shown in the tray, in no particular order; empty when there is no
// tray.
std::vector<std::string> TrayTips();

}  // namespace gyrandel::driver
