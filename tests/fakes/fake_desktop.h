#pragma once
// A scripted desktop for tests and benchmarks: it serves the windows it is given, in Z order, and
// records every call that acts on the desktop (show, foreground, keys) or asks whether a window
// responds.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/monitor_rotation.h"
#include "core/window_system.h"

namespace gyrandel::fakes {

struct FakeWindow {
  WindowHandle handle = 0;
  std::string className;
  std::string title;
  bool visible = true;
  bool iconic = false;
  WindowHandle parent = 0;  // parent or owner
  std::uint32_t processId = 0;
  bool hung = false;               // IsHungAppWindow answers true
  bool refusesForeground = false;  // SetForegroundWindow answers false
  // SetForegroundWindow answers true, but this window ends up in front instead (0: none).
  WindowHandle handsForegroundTo = 0;
  bool cloaked = false;  // visible, but kept off the screen by the system
  // Where it lies: MonitorOfWindow answers this; a move sets it to the monitor at the new
  // rectangle's centre when the desktop has monitors.
  MonitorNumber monitor = 0;
  ScreenRect rect{};
  ScreenRect normal{};  // where it goes when restored
  bool maximized = false;
};

struct DesktopCall {
  enum class Kind {
    IsHungAppWindow,
    ShowWindow,
    SetForegroundWindow,
    ForceForeground,
    KeybdEvent,
    MoveWindow
  };
  Kind kind = Kind::ShowWindow;
  WindowHandle window = 0;
  ShowCommand command = ShowCommand::Show;
  std::uint8_t virtualKey = 0;
  std::uint8_t scanCode = 0;
  std::uint32_t flags = 0;
  ScreenRect rect{};  // for MoveWindow

  static DesktopCall AskHung(WindowHandle window) {
    return {Kind::IsHungAppWindow, window, ShowCommand::Show, 0, 0, 0};
  }
  static DesktopCall Show(WindowHandle window, ShowCommand command) {
    return {Kind::ShowWindow, window, command, 0, 0, 0};
  }
  static DesktopCall Foreground(WindowHandle window) {
    return {Kind::SetForegroundWindow, window, ShowCommand::Show, 0, 0, 0};
  }
  static DesktopCall Force(WindowHandle window) {
    return {Kind::ForceForeground, window, ShowCommand::Show, 0, 0, 0};
  }
  static DesktopCall Key(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) {
    return {Kind::KeybdEvent, 0, ShowCommand::Show, virtualKey, scanCode, flags};
  }
  static DesktopCall Move(WindowHandle window, ScreenRect rect) {
    return {Kind::MoveWindow, window, ShowCommand::Show, 0, 0, 0, rect};
  }

  friend bool operator==(const DesktopCall&, const DesktopCall&) = default;

  friend std::ostream& operator<<(std::ostream& out, const DesktopCall& call) {
    switch (call.kind) {
      case Kind::IsHungAppWindow:
        return out << "IsHungAppWindow(" << call.window << ")";
      case Kind::ShowWindow:
        return out << "ShowWindow(" << call.window << ", " << static_cast<int>(call.command) << ")";
      case Kind::SetForegroundWindow:
        return out << "SetForegroundWindow(" << call.window << ")";
      case Kind::ForceForeground:
        return out << "ForceForegroundWindow(" << call.window << ")";
      case Kind::KeybdEvent:
        return out << "keybd_event(" << int{call.virtualKey} << ", " << int{call.scanCode} << ", "
                   << call.flags << ")";
      case Kind::MoveWindow:
        return out << "MoveWindowAsync(" << call.window << ", " << call.rect.left << ","
                   << call.rect.top << "-" << call.rect.right << "," << call.rect.bottom << ")";
    }
    return out;
  }
};

// The four key events of Alt+Esc, in order.
inline std::vector<DesktopCall> AltEscapeCalls() {
  return {DesktopCall::Key(VK_MENU_KEY, 1, 0), DesktopCall::Key(VK_ESCAPE_KEY, 1, 0),
          DesktopCall::Key(VK_ESCAPE_KEY, 1, kKeyEventKeyUp),
          DesktopCall::Key(VK_MENU_KEY, 1, kKeyEventKeyUp)};
}

class FakeDesktop final : public WindowSystem {
 public:
  // Appends at the bottom of the Z order. The reference lasts until the next Add or Remove.
  FakeWindow& Add(FakeWindow window) {
    if (index_.count(window.handle) != 0) throw std::invalid_argument("duplicate fake window");
    index_.emplace(window.handle, windows_.size());
    windows_.push_back(std::move(window));
    return windows_.back();
  }

  void Remove(WindowHandle handle) {
    const auto found = index_.find(handle);
    if (found == index_.end()) return;
    windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(found->second));
    index_.clear();
    for (std::size_t i = 0; i < windows_.size(); ++i) index_.emplace(windows_[i].handle, i);
  }

  FakeWindow* Find(WindowHandle handle) {
    const auto found = index_.find(handle);
    return found == index_.end() ? nullptr : &windows_[found->second];
  }

  FakeWindow& Window(WindowHandle handle) {
    FakeWindow* window = Find(handle);
    if (window == nullptr) throw std::out_of_range("no such fake window");
    return *window;
  }

  const std::vector<FakeWindow>& Windows() const { return windows_; }

  // The window that has the foreground. SetForegroundWindow moves it and answers true unless the
  // window refuses or the handle names no window here; the idle notice's handle counts as one.
  WindowHandle foreground = 0;
  WindowHandle idleNotice = 0;
  std::vector<DesktopCall> calls;
  // Windows refuses every switch, as with the foreground lock or a menu open in another program;
  // with remedyLifts, the remedy (ForceForegroundWindow) lifts it.
  bool foregroundLocked = false;
  bool remedyLifts = false;
  // The clock and the last input, as GetTickCount and GetLastInputInfo give them.
  std::uint32_t tickCount = 0;
  std::uint32_t lastInputTick = 0;
  // The monitors and the pointer; none: a system that cannot tell monitors apart.
  std::vector<MonitorArea> monitors;
  std::optional<ScreenPoint> cursor;
  // As under a pointer at rest: every switch and key records input this many ms after the call.
  bool recordsOwnInput = false;
  std::uint32_t ownInputDelayMs = 3;
  // Called on every title read; empty: nothing happens.
  std::function<void(WindowHandle)> onTitleRead;

  void EnumWindows(const std::function<void(WindowHandle)>& visit) override {
    // By index: a visit may remove windows, as a window can vanish during a real enumeration.
    for (std::size_t i = 0; i < windows_.size(); ++i) visit(windows_[i].handle);
  }

  // Unknown handles answer as a destroyed window does: 0, false, empty texts.
  WindowHandle GetParent(WindowHandle window) override {
    const FakeWindow* w = Find(window);
    return w != nullptr ? w->parent : 0;
  }
  bool IsWindowVisible(WindowHandle window) override {
    const FakeWindow* w = Find(window);
    return w != nullptr && w->visible;
  }
  bool IsWindowCloaked(WindowHandle window) override {
    const FakeWindow* w = Find(window);
    return w != nullptr && w->cloaked;
  }
  bool IsIconic(WindowHandle window) override {
    const FakeWindow* w = Find(window);
    return w != nullptr && w->iconic;
  }
  std::string GetWindowTextUtf8(WindowHandle window) override {
    if (onTitleRead) onTitleRead(window);
    const FakeWindow* w = Find(window);
    return w != nullptr ? w->title.substr(0, 255) : std::string();
  }
  std::string GetClassNameUtf8(WindowHandle window) override {
    const FakeWindow* w = Find(window);
    return w != nullptr ? w->className.substr(0, 255) : std::string();
  }
  std::uint32_t GetWindowProcessId(WindowHandle window) override {
    const FakeWindow* w = Find(window);
    return w != nullptr ? w->processId : 0;
  }
  bool IsHungAppWindow(WindowHandle window) override {
    calls.push_back(DesktopCall::AskHung(window));
    const FakeWindow* w = Find(window);
    return w != nullptr && w->hung;
  }
  WindowHandle GetForegroundWindow() override { return foreground; }

  void ShowWindow(WindowHandle window, ShowCommand command) override {
    calls.push_back(DesktopCall::Show(window, command));
    FakeWindow* w = Find(window);
    if (w == nullptr) return;
    w->visible = true;
    if (command == ShowCommand::Restore) {
      if (w->maximized) w->rect = w->normal;
      w->iconic = false;
      w->maximized = false;
    }
    if (command == ShowCommand::Maximize) {
      w->iconic = false;
      w->maximized = true;
      for (const MonitorArea& area : monitors) {
        if (area.number == w->monitor) w->rect = area.work;
      }
    }
  }
  bool IsWindow(WindowHandle window) override {
    return Find(window) != nullptr || (window != 0 && window == idleNotice);
  }
  bool SetForegroundWindow(WindowHandle window) override {
    calls.push_back(DesktopCall::Foreground(window));
    if (recordsOwnInput) lastInputTick = tickCount + ownInputDelayMs;
    const FakeWindow* w = Find(window);
    const bool exists = w != nullptr || (window != 0 && window == idleNotice);
    if (!exists || foregroundLocked || (w != nullptr && w->refusesForeground)) return false;
    foreground = (w != nullptr && w->handsForegroundTo != 0) ? w->handsForegroundTo : window;
    return true;
  }
  bool ForceForegroundWindow(WindowHandle window) override {
    calls.push_back(DesktopCall::Force(window));
    if (recordsOwnInput) lastInputTick = tickCount + ownInputDelayMs;
    const FakeWindow* w = Find(window);
    if (foregroundLocked && remedyLifts) foregroundLocked = false;
    if (w == nullptr || foregroundLocked || w->refusesForeground) return false;
    foreground = w->handsForegroundTo != 0 ? w->handsForegroundTo : window;
    return true;
  }
  void keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override {
    calls.push_back(DesktopCall::Key(virtualKey, scanCode, flags));
    if (recordsOwnInput) lastInputTick = tickCount + ownInputDelayMs;
  }
  std::uint32_t GetTickCount() override { return tickCount; }
  std::uint32_t GetLastInputTick() override { return lastInputTick; }

  std::vector<MonitorArea> EnumMonitors() override { return monitors; }
  MonitorNumber MonitorOfWindow(WindowHandle window) override {
    const FakeWindow* w = Find(window);
    return w != nullptr ? w->monitor : 0;
  }
  std::optional<ScreenPoint> GetCursorPos() override { return cursor; }
  std::optional<WindowPlacement> GetWindowPlacement(WindowHandle window) override {
    const FakeWindow* w = Find(window);
    if (w == nullptr) return std::nullopt;
    WindowPlacement placement;
    placement.rect = w->rect;
    placement.normal = w->iconic || w->maximized ? w->normal : w->rect;
    placement.minimized = w->iconic;
    placement.maximized = w->maximized;
    return placement;
  }
  bool MoveWindowAsync(WindowHandle window, const ScreenRect& rect) override {
    calls.push_back(DesktopCall::Move(window, rect));
    FakeWindow* w = Find(window);
    if (w == nullptr || w->hung) return false;
    w->rect = rect;
    if (!monitors.empty()) {
      w->monitor = MonitorAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, monitors);
    }
    return true;
  }

 private:
  std::vector<FakeWindow> windows_;
  std::unordered_map<WindowHandle, std::size_t> index_;
};

}  // namespace gyrandel::fakes
