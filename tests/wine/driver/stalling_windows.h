#pragma once
// Helper windows that stop answering, each on a thread of its own inside a child process (this
// program started with --stalling-windows), so the rest of the desktop keeps going.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/wine/driver/driver.h"

namespace gyrandel::driver {

enum class Stall {
  FromStart,  // stops pumping once it is shown, for good
  AfterTurn,  // once armed, stops pumping for good when it is next activated
  OnRequest,  // stops pumping for a while when asked (StallFor)
};

struct StallingSpec {
  std::string cls;
  std::string title;
  Stall when;
};

class StallingWindows {
 public:
  explicit StallingWindows(std::vector<StallingSpec> specs);
  DWORD Pid() const { return process_.Pid(); }
  const std::vector<HWND>& Windows() const { return windows_; }
  HWND operator[](size_t i) const { return windows_.at(i); }
  // An AfterTurn window hangs from its next activation on (at once if it is in front now).
  void Arm(size_t i) const;
  // An OnRequest window stops pumping for `duration` from about now; minimized first if asked,
  // so that bringing it back needs a restore, which a window's own thread has to carry out.
  void StallFor(size_t i, Millis duration, bool minimizeFirst) const;

 private:
  Process process_;
  std::vector<HWND> windows_;
};

// Runs the stalling-windows mode when argv asks for it; answers its exit code, or nullopt.
std::optional<int> RunStallingMode(int argc, char** argv);

}  // namespace gyrandel::driver
