#include "tests/wine/driver/input.h"

#include <vector>

#include "tests/wine/driver/driver.h"

namespace gyrandel::driver {

INPUT KeyInput(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

namespace {

// Absolute coordinates run from 0 to 65535 over the primary screen.
INPUT Mouse(int x, int y, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  return input;
}

}  // namespace

void SendKeyChord(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD vk : keys) inputs.push_back(KeyInput(vk, false));
  for (auto vk = std::rbegin(keys); vk != std::rend(keys); ++vk) inputs.push_back(KeyInput(*vk, true));
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool SendClick(int x, int y, MouseButton button) {
  INPUT move = Mouse(x, y, MOUSEEVENTF_MOVE);
  SendInput(1, &move, sizeof move);
  const bool there = WaitFor([&] {
    POINT at{};
    return GetCursorPos(&at) && at.x == x && at.y == y;
  });
  if (!there) return false;
  const bool left = button == MouseButton::Left;
  // The button events carry the place too: measured under Wine, without it they sometimes
  // arrived at the pointer's previous place although GetCursorPos already gave the new one.
  INPUT click[2] = {
      Mouse(x, y, MOUSEEVENTF_MOVE | (left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN)),
      Mouse(x, y, MOUSEEVENTF_MOVE | (left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP))};
  return SendInput(2, click, sizeof(INPUT)) == 2;
}

HWND KeyboardFocus(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

RECT ClientToScreenRect(HWND window, RECT rect) {
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace gyrandel::driver
