#pragma once
// The timers and the main window as the rotation session sees them, recording what it asks.
#include <functional>
#include <string>
#include <vector>

#include "core/rotation_session.h"

namespace gyrandel::fakes {

class FakeTimer final : public RotationTimer {
 public:
  unsigned interval = 0;
  bool enabled = false;
  // Every change, in order: the interval in ms, or "on" / "off".
  std::vector<std::string> changes;

  void SetInterval(unsigned ms) override {
    if (ms == interval) return;
    interval = ms;
    changes.push_back(std::to_string(ms));
  }
  void SetEnabled(bool on) override {
    if (on == enabled) return;
    enabled = on;
    changes.push_back(on ? "on" : "off");
  }
};

class FakeSessionHost final : public RotationSessionHost {
 public:
  bool mainWindowVisible = true;
  // Runs on every RefreshWindowList.
  std::function<void()> onRefresh;
  std::vector<std::string> tips;  // every tip shown, in order
  bool displayRequired = false;
  int tickFailures = 0;
  // TickFailed rethrows, as it does while the main window is shown.
  bool rethrow = false;

  void RefreshWindowList() override {
    if (onRefresh) onRefresh();
  }
  bool MainWindowVisible() const override { return mainWindowVisible; }
  void ShowTrayTip(const std::string& tip) override {
    if (tips.empty() || tips.back() != tip) tips.push_back(tip);
  }
  void SetDisplayRequired(bool required) override { displayRequired = required; }
  void TickFailed() override {
    ++tickFailures;
    if (rethrow) throw;
  }
};

}  // namespace gyrandel::fakes
