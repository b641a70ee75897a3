#include "app/first_copy.h"

namespace gyrandel {

namespace {

bool SameText(const wchar_t* wide, const char* ascii) {
  for (; *ascii != 0; ++wide, ++ascii) {
    if (*wide != static_cast<unsigned char>(*ascii)) return false;
  }
  return *wide == 0;
}

}  // namespace

bool IsMainWindowOfOurs(HWND window) {
  if (window == nullptr || !IsWindow(window)) return false;
  wchar_t className[sizeof kMainWindowClass + 1] = {};
  GetClassNameW(window, className, static_cast<int>(std::size(className)));
  if (!SameText(className, kMainWindowClass)) return false;
  wchar_t title[16] = {};
  InternalGetWindowText(window, title, static_cast<int>(sizeof title / sizeof title[0]));
  return SameText(title, kMainWindowTitle);
}

HWND WaitForFirstCopy(const std::function<std::uint32_t()>& published, DWORD limitMs,
                      DWORD pollMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(published()));
    if (IsMainWindowOfOurs(window)) return window;
    if (GetTickCount64() - start >= limitMs) return nullptr;
    Sleep(pollMs);
  }
}

void ActivateFirstCopy(HWND window) {
  if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
}

}  // namespace gyrandel
