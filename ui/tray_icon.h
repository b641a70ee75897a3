#pragma once
// The main window's icon in the notification area, in the record's first version (a tip of 63
// characters), identified by its id.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

namespace gyrandel::ui {

class TrayIcon {
 public:
  static constexpr UINT kId = 0;

  // Its mouse messages come to `window` as `callbackMessage`, wParam kId.
  void Create(HWND window, UINT callbackMessage, HICON icon, const std::string& tip);
  // Also after the shell restarted ("TaskbarCreated"): its new tray knows nothing of the icon.
  void Add();
  void Remove();
  // Told to the shell only when it changed.
  void SetTip(const std::string& tip);

 private:
  NOTIFYICONDATAW data_{};
};

}  // namespace gyrandel::ui
