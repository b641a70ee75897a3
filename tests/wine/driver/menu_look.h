#pragma once
// What a pop-up menu with given items looks like on this desktop: the driver shows its own menu
// and takes its picture. Another process's menu cannot be read, but its picture can be compared
// with this one: the same pixels mean the same items, texts and order.
#include <chrono>
#include <string>
#include <vector>

#include "tests/wine/driver/driver.h"

namespace gyrandel::driver {

// Empty when the menu did not show, or did not come to look drawn.
Capture LookOfMenu(const std::vector<std::string>& items);

// One line of a menu: an item, greyed or not, checked or not, or (with no text) a separator.
struct MenuLine {
  std::string text;
  bool grey = false;
  bool checked = false;
};
Capture LookOfMenuLines(const std::vector<MenuLine>& lines);

// Whether the open menu `menu` comes to look as `look` within `within`: it paints after it shows,
// and on a loaded machine its picture can reach the screen seconds later.
bool MenuLooksLike(HWND menu, const Capture& look, std::chrono::milliseconds within = kWait);

}  // namespace gyrandel::driver
