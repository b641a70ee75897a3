#pragma once
// The main window's place in the notification area: the icon with its tip, its menu (Restore,
// Minimize, Pause Rotation, Next Window, More Options..., Close), what a click on it does, and the
// icon added again when the shell restarts. What the menu's items do is the window's.
#include <windows.h>

#include <functional>
#include <string>

#include "toolkit/controls.h"
#include "ui/tray_icon.h"

namespace gyrandel::ui {

class Tray {
 public:
  struct Host {
    // A window of ours that the user works with (the help window, a dialog); null when none is
    // open. A click on the icon then brings it to the front and does nothing else.
    std::function<HWND()> openWindow;
    // The main window is shown (not in the tray).
    std::function<bool()> shown;
    std::function<bool()> paused;
    std::function<void()> restore;
    std::function<void()> minimize;
    std::function<void()> pause;
    std::function<void()> next;
    std::function<void()> moreOptions;
    std::function<void()> close;
  };
  // The icon's messages come to `window`, which owns the menu.
  Tray(HWND window, Host host);

  // The record with its first tip; the icon is shown by Add.
  void Create(HICON icon, const std::string& tip);
  void Add() { icon_.Add(); }
  void Remove() { icon_.Remove(); }
  void SetTip(const std::string& tip) { icon_.SetTip(tip); }
  // The icon's mouse messages and the shell's restart; false for any other message.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  toolkit::PopupMenu TrayPopupMenu;

 private:
  static constexpr UINT kCallbackMessage = WM_USER + 1;

  void OnIcon(UINT mouseMessage);

  HWND window_;
  Host host_;
  TrayIcon icon_;
  UINT taskbarCreatedMessage_;
  int restoreItem_ = 0;
  int minimizeItem_ = 0;
  int pauseItem_ = 0;
  int nextItem_ = 0;
};

}  // namespace gyrandel::ui
