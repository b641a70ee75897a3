#include "core/window_system.h"

#include "core/digits.h"

namespace gyrandel {

MonitorNumber MonitorNumberOfDevice(std::string_view deviceName) {
  constexpr std::string_view kPrefix = "\\\\.\\DISPLAY";
  if (deviceName.size() <= kPrefix.size() || deviceName.size() > kPrefix.size() + 4) return 0;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    char c = deviceName[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kPrefix[i]) return 0;
  }
  return static_cast<MonitorNumber>(
      ParseDigits(deviceName.substr(kPrefix.size()), 9999).value_or(0));
}

std::string HandleText(WindowHandle handle) { return std::to_string(handle); }

std::optional<WindowHandle> WindowHandleOfText(std::string_view text) {
  if (text.size() > 10) return std::nullopt;
  return ParseDigits(text, 0xFFFFFFFFu);
}

void SendAltEscape(WindowSystem& system) {
  constexpr std::uint8_t kScanCode = 1;
  system.keybd_event(VK_MENU_KEY, kScanCode, 0);
  system.keybd_event(VK_ESCAPE_KEY, kScanCode, 0);
  system.keybd_event(VK_ESCAPE_KEY, kScanCode, kKeyEventKeyUp);
  system.keybd_event(VK_MENU_KEY, kScanCode, kKeyEventKeyUp);
}

}  // namespace gyrandel
