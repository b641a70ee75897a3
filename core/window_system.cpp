#include "core/window_system.h"

namespace gyrandel {

std::string HandleText(WindowHandle handle) { return std::to_string(handle); }

void SendAltEscape(WindowSystem& system) {
  constexpr std::uint8_t kScanCode = 1;
  system.keybd_event(VK_MENU_KEY, kScanCode, 0);
  system.keybd_event(VK_ESCAPE_KEY, kScanCode, 0);
  system.keybd_event(VK_ESCAPE_KEY, kScanCode, kKeyEventKeyUp);
  system.keybd_event(VK_MENU_KEY, kScanCode, kKeyEventKeyUp);
}

}  // namespace gyrandel
