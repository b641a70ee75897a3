#pragma once
// A helper window in a child process of its own (this program started with --handing-window)
// that hands the foreground to another window whenever it is activated, as a program does that
// puts a window of another program in front on its own.
#include <windows.h>

#include <optional>
#include <string>

#include "tests/wine/driver/driver.h"

namespace gyrandel::driver {

class HandingWindow {
 public:
  static constexpr const char* kClass = "GyrHandAway";
  static constexpr const char* kTitle = "Hand Away";

  // `to` gets the foreground each time this window is activated.
  explicit HandingWindow(HWND to);
  DWORD Pid() const { return process_.Pid(); }
  HWND Window() const { return window_; }
  // From now on the window keeps the foreground (false) or hands it away (true).
  void SetHandsAway(bool handsAway) const;
  // At its next activation the window closes itself instead, as a program may close a window
  // the moment it comes forward.
  void CloseWhenActivated() const;
  // How often it was activated so far.
  int Activations() const;

 private:
  Process process_;
  HWND window_ = nullptr;
};

// Runs the handing-window mode when argv asks for it; answers its exit code, or nullopt.
std::optional<int> RunHandingMode(int argc, char** argv);

}  // namespace gyrandel::driver
