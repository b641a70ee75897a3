#include "desktop/user32_window_system.h"

#include <exception>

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

std::string User32WindowSystem::GetWindowTextA(WindowHandle window) {
  char text[256];
  const int length = ::GetWindowTextA(ToHwnd(window), text, sizeof text);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string User32WindowSystem::GetClassNameA(WindowHandle window) {
  char name[256];
  const int length = ::GetClassNameA(ToHwnd(window), name, sizeof name);
  return std::string(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

WindowHandle User32WindowSystem::GetForegroundWindow() {
  return ToWindowHandle(::GetForegroundWindow());
}

void User32WindowSystem::ShowWindow(WindowHandle window, ShowCommand command) {
  const HWND hwnd = ToHwnd(window);
  if (IsHungAppWindow(hwnd)) return;
  if (OfOtherThread(hwnd)) {
    ::ShowWindowAsync(hwnd, static_cast<int>(command));
  } else {
    ::ShowWindow(hwnd, static_cast<int>(command));
  }
}

void User32WindowSystem::SetForegroundWindow(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  // A closed window would leave the Alt press below to the window in front.
  if (!IsWindow(hwnd) || IsHungAppWindow(hwnd)) return;
  // A refusal answers FALSE. The foreground itself is not a reliable witness: where activation
  // crosses processes asynchronously (Wine) it may not have moved yet, and a needless Alt tap
  // would open the old window's menu bar.
  if (::SetForegroundWindow(hwnd) || ::GetForegroundWindow() == hwnd) return;
  // Windows only lets the process that received the last input take the foreground; a
  // synthetic key of our own makes that us.
  ::keybd_event(VK_MENU, 0, 0, 0);
  ::keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  ::SetForegroundWindow(hwnd);
}

void User32WindowSystem::keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode,
                                     std::uint32_t flags) {
  ::keybd_event(virtualKey, scanCode, flags, 0);
}

}  // namespace gyrandel
