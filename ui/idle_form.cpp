#include "ui/idle_form.h"

namespace gyrandel {

namespace {
constexpr int kClientWidth = 442;
constexpr int kClientHeight = 311;
// Room for its text when the notice gives up room on a small screen.
constexpr int kPanelMinimumWidth = 380;
constexpr int kPanelMinimumHeight = 150;
}  // namespace

TIdleForm::TIdleForm(HICON icon) {
  CreateForm({.className = "TIdleForm",
              .caption = "Request Complete",
              .clientWidth = kClientWidth,
              .clientHeight = kClientHeight,
              .icon = icon});
  IdlePanel.Create(*this, "All Requests Complete!");
  IdlePanel.SetFont("MS Sans Serif", 32, true);
  IdlePanel.onClick = [this] { IdlePanelClick(); };
  ApplyLayout({{&IdlePanel, nullptr, 0, 0, kClientWidth, kClientHeight}});
  SetShrinkingRow(IdlePanel, kPanelMinimumWidth, kPanelMinimumHeight);
}

// Closing the notice only hides it; the next step with nothing eligible shows it again.
void TIdleForm::IdlePanelClick() { Close(); }

}  // namespace gyrandel
