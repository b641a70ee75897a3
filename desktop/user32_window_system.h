#pragma once
// The core's window-system operations over user32.
#include <windows.h>

#include <cstdint>

#include "core/window_system.h"
#include "toolkit/handles.h"

namespace gyrandel {

// Handles are 32 bits wide on every Windows we run on (also for 32-bit processes on 64-bit
// systems), so they pass through WindowHandle unchanged.
inline WindowHandle ToWindowHandle(HWND window) {
  return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}
inline HWND ToHwnd(WindowHandle window) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

class User32WindowSystem final : public WindowSystem {
 public:
  User32WindowSystem() = default;
  User32WindowSystem(const User32WindowSystem&) = delete;
  User32WindowSystem& operator=(const User32WindowSystem&) = delete;

  // An exception thrown by visit stops the enumeration and is rethrown once EnumWindows returns.
  void EnumWindows(const std::function<void(WindowHandle)>& visit) override;
  WindowHandle GetParent(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override;
  // Through dwmapi.dll, loaded from the system folder on the first question; without it (or
  // where the call fails, as under Wine) no window is cloaked.
  bool IsWindowCloaked(WindowHandle window) override;
  bool IsIconic(WindowHandle window) override;
  std::string GetWindowTextUtf8(WindowHandle window) override;
  std::string GetClassNameUtf8(WindowHandle window) override;
  std::uint32_t GetWindowProcessId(WindowHandle window) override;
  bool IsWindow(WindowHandle window) override;
  bool IsHungAppWindow(WindowHandle window) override;
  WindowHandle GetForegroundWindow() override;
  // Never waits on another thread: its windows are shown asynchronously.
  void ShowWindow(WindowHandle window, ShowCommand command) override;
  // The system's answer alone: no input is sent.
  bool SetForegroundWindow(WindowHandle window) override;
  // With the input that lifts the foreground lock that Windows puts on background processes.
  bool ForceForegroundWindow(WindowHandle window) override;
  // Through SendInput, as typed.
  void keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;
  std::uint32_t GetTickCount() override;
  std::uint32_t GetLastInputTick() override;
  // Numbered from the device names; a monitor without one counts as 0.
  std::vector<MonitorArea> EnumMonitors() override;
  MonitorNumber MonitorOfWindow(WindowHandle window) override;
  std::optional<ScreenPoint> GetCursorPos() override;
  // The restored rectangle comes in workspace coordinates; it is turned into screen ones.
  std::optional<WindowPlacement> GetWindowPlacement(WindowHandle window) override;
  // SetWindowPos with SWP_ASYNCWINDOWPOS | SWP_NOACTIVATE | SWP_NOZORDER.
  bool MoveWindowAsync(WindowHandle window, const ScreenRect& rect) override;

 private:
  using GetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);
  bool dwmLooked_ = false;
  toolkit::unique_hmodule dwm_;
  GetWindowAttribute getWindowAttribute_ = nullptr;
  std::uint32_t lastInputTick_ = 0;
};

}  // namespace gyrandel
