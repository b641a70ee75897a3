#pragma once
// The base of a WindowSystem that wraps another: every call goes on to the inner system, so a
// decorator overrides only the calls it changes.
#include "core/window_system.h"

namespace gyrandel {

class ForwardingWindowSystem : public WindowSystem {
 public:
  explicit ForwardingWindowSystem(WindowSystem& inner) : inner_(inner) {}

  void EnumWindows(const std::function<void(WindowHandle)>& visit) override {
    inner_.EnumWindows(visit);
  }
  WindowHandle GetParent(WindowHandle window) override { return inner_.GetParent(window); }
  bool IsWindowVisible(WindowHandle window) override { return inner_.IsWindowVisible(window); }
  bool IsWindowCloaked(WindowHandle window) override { return inner_.IsWindowCloaked(window); }
  bool IsIconic(WindowHandle window) override { return inner_.IsIconic(window); }
  std::string GetWindowTextUtf8(WindowHandle window) override {
    return inner_.GetWindowTextUtf8(window);
  }
  std::string GetClassNameUtf8(WindowHandle window) override {
    return inner_.GetClassNameUtf8(window);
  }
  std::uint32_t GetWindowProcessId(WindowHandle window) override {
    return inner_.GetWindowProcessId(window);
  }
  bool IsWindow(WindowHandle window) override { return inner_.IsWindow(window); }
  bool IsHungAppWindow(WindowHandle window) override { return inner_.IsHungAppWindow(window); }
  WindowHandle GetForegroundWindow() override { return inner_.GetForegroundWindow(); }
  void ShowWindow(WindowHandle window, ShowCommand command) override {
    inner_.ShowWindow(window, command);
  }
  bool SetForegroundWindow(WindowHandle window) override {
    return inner_.SetForegroundWindow(window);
  }
  // The inner system's own second try, not the default's SetForegroundWindow.
  bool ForceForegroundWindow(WindowHandle window) override {
    return inner_.ForceForegroundWindow(window);
  }
  void keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override {
    inner_.keybd_event(virtualKey, scanCode, flags);
  }
  std::uint32_t GetTickCount() override { return inner_.GetTickCount(); }
  std::uint32_t GetLastInputTick() override { return inner_.GetLastInputTick(); }
  std::vector<MonitorArea> EnumMonitors() override { return inner_.EnumMonitors(); }
  MonitorNumber MonitorOfWindow(WindowHandle window) override {
    return inner_.MonitorOfWindow(window);
  }
  std::optional<ScreenPoint> GetCursorPos() override { return inner_.GetCursorPos(); }
  std::optional<WindowPlacement> GetWindowPlacement(WindowHandle window) override {
    return inner_.GetWindowPlacement(window);
  }
  bool MoveWindowAsync(WindowHandle window, const ScreenRect& rect) override {
    return inner_.MoveWindowAsync(window, rect);
  }

 protected:
  WindowSystem& Inner() { return inner_; }

 private:
  WindowSystem& inner_;
};

}  // namespace gyrandel
