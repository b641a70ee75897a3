#include "desktop/user32_window_system.h"

#include <exception>

#include "toolkit/wide_text.h"
#include "toolkit/system_library.h"

namespace gyrandel {

namespace {

struct EnumContext {
  const std::function<void(WindowHandle)>* visit;
  std::exception_ptr error;
};

// No exception may unwind through user32's enumeration loop.
BOOL CALLBACK VisitWindow(HWND window, LPARAM lParam) {
  auto& context = *reinterpret_cast<EnumContext*>(lParam);
  try {
    (*context.visit)(ToWindowHandle(window));
    return TRUE;
  } catch (...) {
    context.error = std::current_exception();
    return FALSE;
  }
}

// ShowWindow on another thread's window sends it a message and waits for the answer.
bool OfOtherThread(HWND window) {
  return GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId();
}

void SendKey(WORD virtualKey, WORD scanCode, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = scanCode;
  input.ki.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

// A mouse move of no distance: an input event that nobody sees.
ScreenRect ToScreenRect(const RECT& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

std::optional<MonitorArea> AreaOf(HMONITOR monitor) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
  MonitorArea area;
  area.number = MonitorNumberOfDevice(toolkit::Utf8FromWide(info.szDevice));
  area.monitor = ToScreenRect(info.rcMonitor);
  area.work = ToScreenRect(info.rcWork);
  return area;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM lParam) {
  auto& areas = *reinterpret_cast<std::vector<MonitorArea>*>(lParam);
  // No exception may unwind through user32's enumeration loop.
  try {
    if (const std::optional<MonitorArea> area = AreaOf(monitor)) areas.push_back(*area);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

bool NudgeMouse() {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  return SendInput(1, &input, sizeof input) == 1;
}

// A refusal answers FALSE; a window already in front counts as accepted.
bool TakesForeground(HWND window) {
  return ::SetForegroundWindow(window) || ::GetForegroundWindow() == window;
}

// A key code that no program assigns (listed as unassigned among the virtual keys): a tap of it
// counts as our input like any other, and unlike a lone Alt it opens no menu bar in the window
// in front, whose next key would then drive that menu.
constexpr WORD kUnassignedKey = 0xE8;

// Windows lets only the process that received the last input take the foreground. A mouse move
// of no distance makes that us unseen; the tap of an unassigned key is the last resort.
bool TakeForegroundAfterInput(HWND window) {
  if (NudgeMouse() && TakesForeground(window)) return true;
  SendKey(kUnassignedKey, 0, 0);
  SendKey(kUnassignedKey, 0, KEYEVENTF_KEYUP);
  return TakesForeground(window);
}

}  // namespace

void User32WindowSystem::EnumWindows(const std::function<void(WindowHandle)>& visit) {
  EnumContext context{&visit, nullptr};
  ::EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&context));
  if (context.error) std::rethrow_exception(context.error);
}

WindowHandle User32WindowSystem::GetParent(WindowHandle window) {
  return ToWindowHandle(::GetParent(ToHwnd(window)));
}

bool User32WindowSystem::IsWindowVisible(WindowHandle window) {
  return ::IsWindowVisible(ToHwnd(window)) != FALSE;
}

bool User32WindowSystem::IsIconic(WindowHandle window) {
  return ::IsIconic(ToHwnd(window)) != FALSE;
}

bool User32WindowSystem::IsWindowCloaked(WindowHandle window) {
  if (!dwmLooked_) {
    dwmLooked_ = true;
    dwm_ = toolkit::LoadSystemLibrary(L"dwmapi.dll");
    getWindowAttribute_ =
        toolkit::ProcAddress<GetWindowAttribute>(dwm_.get(), "DwmGetWindowAttribute");
  }
  if (getWindowAttribute_ == nullptr) return false;
  constexpr DWORD kCloaked = 14;  // DWMWA_CLOAKED, which the Windows 7 headers lack
  DWORD cloaked = 0;
  const HRESULT result = getWindowAttribute_(ToHwnd(window), kCloaked, &cloaked, sizeof cloaked);
  return SUCCEEDED(result) && cloaked != 0;
}

std::string User32WindowSystem::GetWindowTextUtf8(WindowHandle window) {
  wchar_t text[256];
  const int length = ::GetWindowTextW(ToHwnd(window), text, 256);
  return toolkit::Utf8FromWide(
      std::wstring_view(text, length > 0 ? static_cast<std::size_t>(length) : 0));
}

std::string User32WindowSystem::GetClassNameUtf8(WindowHandle window) {
  wchar_t name[256];
  const int length = ::GetClassNameW(ToHwnd(window), name, 256);
  return toolkit::Utf8FromWide(
      std::wstring_view(name, length > 0 ? static_cast<std::size_t>(length) : 0));
}

std::uint32_t User32WindowSystem::GetWindowProcessId(WindowHandle window) {
  DWORD process = 0;
  GetWindowThreadProcessId(ToHwnd(window), &process);
  return process;
}

bool User32WindowSystem::IsWindow(WindowHandle window) {
  return ::IsWindow(ToHwnd(window)) != FALSE;
}

bool User32WindowSystem::IsHungAppWindow(WindowHandle window) {
  return ::IsHungAppWindow(ToHwnd(window)) != FALSE;
}

WindowHandle User32WindowSystem::GetForegroundWindow() {
  return ToWindowHandle(::GetForegroundWindow());
}

void User32WindowSystem::ShowWindow(WindowHandle window, ShowCommand command) {
  const HWND hwnd = ToHwnd(window);
  if (OfOtherThread(hwnd)) {
    ::ShowWindowAsync(hwnd, static_cast<int>(command));
  } else {
    ::ShowWindow(hwnd, static_cast<int>(command));
  }
}

bool User32WindowSystem::SetForegroundWindow(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  if (!::IsWindow(hwnd)) return false;
  // Only the answer counts, not the foreground: where activation crosses processes
  // asynchronously (Wine) it may not have moved yet, and input sent on a guess is not free.
  return TakesForeground(hwnd);
}

bool User32WindowSystem::ForceForegroundWindow(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  // A closed window would leave the input below to the window in front.
  if (!::IsWindow(hwnd)) return false;
  // Asked after a refusal, or after a yes that did not move the foreground: asking again alone
  // would change nothing.
  return TakeForegroundAfterInput(hwnd);
}

void User32WindowSystem::keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode,
                                     std::uint32_t flags) {
  SendKey(virtualKey, scanCode, flags);
}

std::uint32_t User32WindowSystem::GetTickCount() { return ::GetTickCount(); }

std::vector<MonitorArea> User32WindowSystem::EnumMonitors() {
  std::vector<MonitorArea> areas;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

MonitorNumber User32WindowSystem::MonitorOfWindow(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  if (!::IsWindow(hwnd)) return 0;
  const std::optional<MonitorArea> area =
      AreaOf(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
  return area ? area->number : 0;
}

std::optional<ScreenPoint> User32WindowSystem::GetCursorPos() {
  POINT point{};
  if (!::GetCursorPos(&point)) return std::nullopt;
  return ScreenPoint{point.x, point.y};
}

std::optional<WindowPlacement> User32WindowSystem::GetWindowPlacement(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  RECT rect{};
  if (!::GetWindowPlacement(hwnd, &placement) || !GetWindowRect(hwnd, &rect)) return std::nullopt;
  WindowPlacement result;
  result.rect = ToScreenRect(rect);
  result.normal = ToScreenRect(placement.rcNormalPosition);
  result.minimized = ::IsIconic(hwnd) != FALSE;
  result.maximized = IsZoomed(hwnd) != FALSE;
  // Workspace coordinates start at the work area of the window's monitor; a tool window's are
  // screen coordinates already.
  if ((GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0) {
    if (const std::optional<MonitorArea> area =
            AreaOf(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST))) {
      const int dx = area->work.left - area->monitor.left;
      const int dy = area->work.top - area->monitor.top;
      result.normal = {result.normal.left + dx, result.normal.top + dy, result.normal.right + dx,
                       result.normal.bottom + dy};
    }
  }
  return result;
}

bool User32WindowSystem::MoveWindowAsync(WindowHandle window, const ScreenRect& rect) {
  const HWND hwnd = ToHwnd(window);
  if (::IsHungAppWindow(hwnd)) return false;
  return SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                      SWP_ASYNCWINDOWPOS | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER) !=
         FALSE;
}

std::uint32_t User32WindowSystem::GetLastInputTick() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  // Without an answer, the time of the last answer stands: no new input is seen.
  if (!GetLastInputInfo(&info)) return lastInputTick_;
  lastInputTick_ = info.dwTime;
  return lastInputTick_;
}

}  // namespace gyrandel
