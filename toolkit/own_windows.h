#pragma once
// The windows of the program's own that stand in front of the user: modal forms, message boxes
// and pop-up menus, counted where their modal loop runs. The count is exact at the moment one
// opens and closes, whichever window has the foreground: a box the user put behind another
// program's window is still open, and a menu is in front before the system calls it foreground.
#include <functional>

namespace gyrandel::toolkit {

// Told true when the first of them opens and false when the last one closes. Set on the UI thread:
// windows opened on another thread are not counted.
void SetOwnWindowsListener(std::function<void(bool open)> listener);
bool OwnWindowsOpen();

// Around a modal loop of ours.
class OwnWindowScope {
 public:
  OwnWindowScope() noexcept;
  ~OwnWindowScope();
  OwnWindowScope(const OwnWindowScope&) = delete;
  OwnWindowScope& operator=(const OwnWindowScope&) = delete;

 private:
  bool counted_;
};

}  // namespace gyrandel::toolkit
