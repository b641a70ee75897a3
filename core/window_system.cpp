#include "core/window_system.h"

namespace gyrandel {

MonitorNumber MonitorNumberOfDevice(std::string_view deviceName) {
  constexpr std::string_view kPrefix = "\\\\.\\DISPLAY";
  if (deviceName.size() <= kPrefix.size() || deviceName.size() > kPrefix.size() + 4) return 0;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    char c = deviceName[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kPrefix[i]) return 0;
  }
  MonitorNumber number = 0;
  for (std::size_t i = kPrefix.size(); i < deviceName.size(); ++i) {
    const char c = deviceName[i];
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::string HandleText(WindowHandle handle) { return std::to_string(handle); }

std::optional<WindowHandle> WindowHandleOfText(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<WindowHandle>(value);
}

void SendAltEscape(WindowSystem& system) {
  constexpr std::uint8_t kScanCode = 1;
  system.keybd_event(VK_MENU_KEY, kScanCode, 0);
  system.keybd_event(VK_ESCAPE_KEY, kScanCode, 0);
  system.keybd_event(VK_ESCAPE_KEY, kScanCode, kKeyEventKeyUp);
  system.keybd_event(VK_MENU_KEY, kScanCode, kKeyEventKeyUp);
}

}  // namespace gyrandel
