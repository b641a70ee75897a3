#include "tests/wine/driver/menu_look.h"

#include <thread>

namespace gyrandel::driver {

namespace {

HWND OwnVisibleMenu() {
  const auto menus = TopLevelWindows(GetCurrentProcessId(), "#32768", true);
  return menus.empty() ? nullptr : menus.front();
}

}  // namespace

Capture LookOfMenu(const std::vector<std::string>& items) {
  // TrackPopupMenu runs its own loop until the menu closes: it gets a thread of its own.
  std::thread shower([&items] {
    HWND owner = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    HMENU menu = CreatePopupMenu();
    UINT_PTR id = 1;
    for (const std::string& item : items) AppendMenuA(menu, MF_STRING, id++, item.c_str());
    TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, 0, owner, nullptr);
    DestroyMenu(menu);
    DestroyWindow(owner);
  });
  Capture look;
  HWND shown = nullptr;
  if (WaitFor([&] { return (shown = OwnVisibleMenu()) != nullptr; })) {
    RECT place{};
    GetWindowRect(shown, &place);
    // Painted once two pictures in a row agree.
    Capture previous;
    WaitFor([&] {
      previous = std::move(look);
      look = CaptureScreen(place);
      return look.width > 0 && look == previous;
    });
  }
  if (shown) CloseMenu(shown);
  if (!WaitFor([] { return OwnVisibleMenu() == nullptr; })) EndMenu();
  shower.join();
  return look;
}

}  // namespace gyrandel::driver
