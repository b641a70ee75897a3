#pragma once
// The desktop as the rotation core sees it: the few window-manager operations it needs, named as
// the user32 calls they stand for. The core never includes <windows.h>; the Win32 build implements
// this over user32, the tests over a fake desktop.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrandel {

// A window handle as the system hands it out: 32 bits, compared and stored unchanged.
using WindowHandle = std::uint32_t;

// Decimal text of a handle as an unsigned number, no leading zeros ("0" for 0).
std::string HandleText(WindowHandle handle);
// HandleText read back: nothing for any other text.
std::optional<WindowHandle> WindowHandleOfText(std::string_view text);

enum class ShowCommand : int { Maximize = 3, Show = 5, Restore = 9 };

// Screen coordinates of the virtual screen, right and bottom exclusive, as in a RECT.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// A monitor as Windows numbers it in the display settings: the n of its device name
// \\.\DISPLAYn. 0 stands for no monitor, or one whose number is not known.
using MonitorNumber = int;

struct MonitorArea {
  MonitorNumber number = 0;
  ScreenRect monitor;  // the whole monitor
  ScreenRect work;     // without the taskbar and docked bars
  friend bool operator==(const MonitorArea&, const MonitorArea&) = default;
};

// The n of "\\.\DISPLAYn" (any case, n from 1); 0 for any other name.
MonitorNumber MonitorNumberOfDevice(std::string_view deviceName);

// Where a window is and how it shows.
struct WindowPlacement {
  ScreenRect rect;    // where it is now (GetWindowRect)
  ScreenRect normal;  // where it goes when restored, in screen coordinates
  bool minimized = false;
  bool maximized = false;
};

enum VirtualKey : std::uint8_t { VK_MENU_KEY = 18, VK_ESCAPE_KEY = 27 };
constexpr std::uint32_t kKeyEventKeyUp = 2;  // KEYEVENTF_KEYUP

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Calls visit once per top-level window, top of the Z order first, synchronously.
  virtual void EnumWindows(const std::function<void(WindowHandle)>& visit) = 0;
  // Non-zero when the window has a parent or, for a pop-up, an owner.
  virtual WindowHandle GetParent(WindowHandle window) = 0;
  virtual bool IsWindowVisible(WindowHandle window) = 0;
  // True when the system keeps a visible window off the screen (DWMWA_CLOAKED: a suspended store
  // app, a window on another virtual desktop); false where that cannot be asked.
  virtual bool IsWindowCloaked(WindowHandle window) = 0;
  virtual bool IsIconic(WindowHandle window) = 0;
  // UTF-8 of at most 255 UTF-16 units; empty when there is none. Not GetWindowText/GetClassName:
  // <windows.h> makes those names macros, which would rename the members in some files only.
  virtual std::string GetWindowTextUtf8(WindowHandle window) = 0;
  virtual std::string GetClassNameUtf8(WindowHandle window) = 0;
  // The process that created the window (GetWindowThreadProcessId); 0 for a destroyed window.
  virtual std::uint32_t GetWindowProcessId(WindowHandle window) = 0;
  // False once the handle names no window (IsWindow).
  virtual bool IsWindow(WindowHandle window) { return GetWindowProcessId(window) != 0; }
  // True when the window's thread has stopped taking input (IsHungAppWindow). A show wakes an
  // idle thread, which may then be taken for hung: ask before acting on the window.
  virtual bool IsHungAppWindow(WindowHandle window) = 0;
  virtual WindowHandle GetForegroundWindow() = 0;
  // Never waits on the window's thread.
  virtual void ShowWindow(WindowHandle window, ShowCommand command) = 0;
  // False when the window did not come forward: the system refused it, or the handle no longer
  // names a window. True does not mean the foreground has moved yet: activation across
  // processes may land a little later.
  virtual bool SetForegroundWindow(WindowHandle window) = 0;
  // SetForegroundWindow after the remedy for the foreground lock (input of our own): for a switch
  // the system refused, and for a window that was let forward but is not in front a moment later.
  virtual bool ForceForegroundWindow(WindowHandle window) { return SetForegroundWindow(window); }
  virtual void keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) = 0;
  // Monitors. The defaults answer as a system that cannot tell its monitors apart: none listed,
  // every window and the pointer on monitor 0, and no window moved.
  // The monitors in the system's order; empty where they cannot be asked.
  virtual std::vector<MonitorArea> EnumMonitors() { return {}; }
  // The monitor that has the largest part of the window, else the nearest (MonitorFromWindow).
  virtual MonitorNumber MonitorOfWindow(WindowHandle) { return 0; }
  virtual std::optional<ScreenPoint> GetCursorPos() { return std::nullopt; }
  // Nothing for a destroyed window.
  virtual std::optional<WindowPlacement> GetWindowPlacement(WindowHandle) { return std::nullopt; }
  // Moves and sizes the window without activating it or changing its Z order, never waiting on
  // its thread (SWP_ASYNCWINDOWPOS). A hung window is not moved: false, as for a failed call.
  virtual bool MoveWindowAsync(WindowHandle, const ScreenRect&) { return false; }
  // Milliseconds since the system started, wrapping after 49.7 days.
  virtual std::uint32_t GetTickCount() = 0;
  // The GetTickCount of the session's last keyboard or mouse input (GetLastInputInfo).
  virtual std::uint32_t GetLastInputTick() = 0;
};

// Alt down, Esc down, Esc up, Alt up: the foreground window goes to the bottom of the Z order.
void SendAltEscape(WindowSystem& system);

}  // namespace gyrandel
