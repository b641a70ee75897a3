#pragma once
// The notice the rotation puts in front when no window is eligible.

#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace gyrandel {

class TIdleForm final : public toolkit::Form {
 public:
  // Created hidden, centred on the screen.
  explicit TIdleForm(HICON icon);

  // Shown and put on top of the Z order: a notice that is already showing may have been covered.
  void ShowNotice() {
    Show();
    BringToFront();
  }
  void HideNotice() { Hide(); }

 private:
  void IdlePanelClick();

  toolkit::Panel IdlePanel;
};

}  // namespace gyrandel
