#pragma once
// The notice the rotation puts in front when no window is eligible.

#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace gyrandel {

class TIdleForm final : public toolkit::Form {
 public:
  // Created hidden, centred on the screen.
  explicit TIdleForm(HICON icon);

  void ShowNotice() { Show(); }
  void HideNotice() { Hide(); }

 private:
  void IdlePanelClick();

  toolkit::Panel IdlePanel;
};

}  // namespace gyrandel
