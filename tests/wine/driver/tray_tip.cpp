#include "tests/wine/driver/tray_tip.h"

#include <commctrl.h>

#include <optional>
#include <utility>

#include "tests/wine/driver/driver.h"

namespace gyrandel::driver {

namespace {

constexpr SIZE_T kRemoteSize = 4096;
constexpr SIZE_T kTextOffset = 256;
constexpr DWORD kSendTimeoutMs = 2000;

// The tool's text, asked through a record and buffer inside the control's process; nothing when
// the tool covers no place on the bar, or, with `icons` (a tray whose icons are windows of their
// own), when the tool is not one of its icons.
std::optional<std::string> ToolText(HWND tooltip, HANDLE process, char* remote, HWND icons) {
  TTTOOLINFOA record{};
  record.cbSize = sizeof record;
  record.lpszText = remote + kTextOffset;
  const char empty = 0;
  WriteProcessMemory(process, remote + kTextOffset, &empty, 1, nullptr);
  WriteProcessMemory(process, remote, &record, sizeof record, nullptr);
  DWORD_PTR found = 0;
  if (!SendMessageTimeoutA(tooltip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(remote),
                           SMTO_ABORTIFHUNG, kSendTimeoutMs, &found) ||
      !found)
    return std::nullopt;
  ReadProcessMemory(process, remote, &record, sizeof record, nullptr);
  if (icons != nullptr
          ? !IsWindowVisible(record.hwnd) || GetParent(record.hwnd) != icons
          : IsRectEmpty(&record.rect))
    return std::nullopt;
  std::string text(kRemoteSize - kTextOffset, '\0');
  ReadProcessMemory(process, remote + kTextOffset, text.data(), text.size(), nullptr);
  text.resize(text.find('\0'));
  return text;
}

}  // namespace

std::vector<std::string> TrayTips() {
  std::vector<std::string> tips;
  HWND bar = TaskBar();
  HWND icons = nullptr;
  // On the X root window, without a virtual desktop, the task bar stays hidden and the icons are
  // windows in a tray of Wine's own, each the tool of its tip (with an empty rectangle).
  if (bar == nullptr || !IsWindowVisible(bar)) {
    const std::vector<HWND> trays = TopLevelWindows(0, "__winex11_standalone_tray", true);
    if (!trays.empty()) bar = icons = trays.front();
  }
  if (bar == nullptr) return tips;
  const DWORD pid = WindowProcess(bar);
  unique_handle process(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
  if (!process) return tips;
  auto* remote = static_cast<char*>(VirtualAllocEx(process.get(), nullptr, kRemoteSize,
                                                   MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (remote == nullptr) return tips;
  for (HWND tooltip : TopLevelWindows(pid, TOOLTIPS_CLASSA)) {
    if (GetWindow(tooltip, GW_OWNER) != bar) continue;
    if (auto text = ToolText(tooltip, process.get(), remote, icons)) tips.push_back(std::move(*text));
  }
  VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
  return tips;
}

}  // namespace gyrandel::driver
