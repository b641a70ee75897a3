#pragma once
// The main window and idle notice as the rotation step sees them, recording what the step asks.
#include <functional>
#include <string>
#include <vector>

#include "core/rotation_step.h"

namespace gyrandel::fakes {

class FakeRotationHost final : public RotationHost {
 public:
  bool mainWindowVisible = false;
  // Runs on every RefreshWindowList; empty leaves the list as the test built it.
  std::function<void()> onRefresh;
  // "refresh", "stop", "start" in the order asked.
  std::vector<std::string> events;

  void RefreshWindowList() override {
    events.push_back("refresh");
    if (onRefresh) onRefresh();
  }
  bool MainWindowVisible() const override { return mainWindowVisible; }
  void StopTimer() override { events.push_back("stop"); }
  void StartTimer() override { events.push_back("start"); }
};

class FakeIdleNotice final : public IdleNotice {
 public:
  explicit FakeIdleNotice(WindowHandle handle) : handle_(handle) {}

  bool visible = false;
  int shows = 0;
  int hides = 0;

  void Show() override {
    ++shows;
    visible = true;
  }
  void Hide() override {
    ++hides;
    visible = false;
  }
  bool IsVisible() const override { return visible; }
  WindowHandle Handle() const override { return handle_; }

 private:
  WindowHandle handle_;
};

}  // namespace gyrandel::fakes
