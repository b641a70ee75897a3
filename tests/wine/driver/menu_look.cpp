#include "tests/wine/driver/menu_look.h"

#include <algorithm>

#include "tests/wine/driver/threads.h"

namespace gyrandel::driver {

namespace {

HWND OwnVisibleMenu() {
  const auto menus = TopLevelWindows(GetCurrentProcessId(), "#32768", true);
  return menus.empty() ? nullptr : menus.front();
}

DWORD ScreenPixel(int colourIndex) {
  const COLORREF c = GetSysColor(colourIndex);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Until its first paint reaches the screen, a shown menu's place still shows what was there
// (seen under load): drawn is mostly the menu's background with some text on it.
bool LooksDrawn(const Capture& look) {
  if (look.width <= 0) return false;
  const auto background = std::count(look.pixels.begin(), look.pixels.end(), ScreenPixel(COLOR_MENU));
  const auto text = std::count(look.pixels.begin(), look.pixels.end(), ScreenPixel(COLOR_MENUTEXT));
  return background * 2 > static_cast<std::ptrdiff_t>(look.pixels.size()) && text > 0;
}

}  // namespace

Capture LookOfMenu(const std::vector<std::string>& items) {
  std::vector<MenuLine> lines;
  for (const std::string& item : items) lines.push_back({item});
  return LookOfMenuLines(lines);
}

Capture LookOfMenuLines(const std::vector<MenuLine>& lines) {
  // TrackPopupMenu runs its own loop until the menu closes: it gets a thread of its own.
  Thread shower([&lines] {
    HWND owner = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    HMENU menu = CreatePopupMenu();
    UINT_PTR id = 1;
    for (const MenuLine& line : lines) {
      if (line.text.empty()) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      } else {
        AppendMenuA(menu, MF_STRING | (line.grey ? MF_GRAYED : 0) | (line.checked ? MF_CHECKED : 0),
                    id++, line.text.c_str());
      }
    }
    TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, 0, owner, nullptr);
    DestroyMenu(menu);
    DestroyWindow(owner);
  });
  Capture look;
  HWND shown = nullptr;
  if (WaitFor([&] { return (shown = OwnVisibleMenu()) != nullptr; })) {
    RECT place{};
    GetWindowRect(shown, &place);
    // Painted once it looks drawn and five pictures in a row agree.
    Capture previous;
    int same = 0;
    const bool drawn = WaitFor([&] {
      previous = std::move(look);
      look = CaptureScreen(place);
      same = LooksDrawn(look) && look == previous ? same + 1 : 0;
      return same >= 4;
    });
    if (!drawn) look = {};
  }
  if (shown) CloseMenu(shown);
  if (!WaitFor([] { return OwnVisibleMenu() == nullptr; })) EndMenu();
  shower.Join();
  return look;
}

bool MenuLooksLike(HWND menu, const Capture& look, std::chrono::milliseconds within) {
  RECT place{};
  if (!GetWindowRect(menu, &place)) return false;
  return WaitFor([&] { return CaptureScreen(place) == look; }, within);
}

}  // namespace gyrandel::driver
