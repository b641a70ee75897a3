#pragma once
// What the command line asks of the first copy.
#include <string>

// kStartRequestMarker, with the rest of what a later copy hands over.
#include "core/start_request.h"

namespace gyrandel {

struct StartOptions {
  // Start in the tray and begin rotating at once, with no question box.
  bool rotate = false;
  // The settings file to use instead of the usual place, absolute, UTF-8; empty: the usual place.
  std::string settingsPath;
};

}  // namespace gyrandel
