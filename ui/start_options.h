#pragma once
// What the command line asks of the first copy.
#include <string>

namespace gyrandel {

// The dwData of a later copy's WM_COPYDATA request ("GYR1"): any other copy data is not ours.
inline constexpr unsigned long kStartRequestMarker = 0x47595231;

struct StartOptions {
  // Start in the tray and begin rotating at once, with no question box.
  bool rotate = false;
  // The settings file to use instead of the usual place, absolute, UTF-8; empty: the usual place.
  std::string settingsPath;
};

}  // namespace gyrandel
