#pragma once
// The main window and idle notice as the rotation step sees them, recording what the step asks.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/rotation_step.h"

namespace gyrandel::fakes {

class FakeRotationHost final : public RotationHost {
 public:
  bool mainWindowVisible = false;
  // Runs on every RefreshWindowList; empty leaves the list as the test built it.
  std::function<void()> onRefresh;
  int mainSeconds = 4;
  // The rule of each window, as the host's refresh found it.
  std::map<WindowHandle, WindowRule> rules;
  // Asked for a rule: the window, in order.
  mutable std::vector<WindowHandle> ruleQuestions;
  // "refresh", "stop", "start" in the order asked.
  std::vector<std::string> events;
  // The seconds of every start, in order.
  std::vector<int> startSeconds;

  void RefreshWindowList() override {
    events.push_back("refresh");
    if (onRefresh) onRefresh();
  }
  bool MainWindowVisible() const override { return mainWindowVisible; }
  void StopTimer() override { events.push_back("stop"); }
  void StartTimer(int seconds) override {
    events.push_back("start");
    startSeconds.push_back(seconds);
  }
  int MainSeconds() const override { return mainSeconds; }
  const WindowRule* RuleOf(WindowHandle window) const override {
    ruleQuestions.push_back(window);
    const auto found = rules.find(window);
    return found == rules.end() ? nullptr : &found->second;
  }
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
