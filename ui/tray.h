#pragma once
// The main window's place in the notification area: the icon with its tip, its menu (Restore,
// Minimize, Pause Rotation, Next Window, More Options..., Close), what a click on it does, and the
// icon added again when the shell restarts. What the menu's items do is the window's.
#include <windows.h>

#include <string>

#include "toolkit/controls.h"
#include "ui/tray_icon.h"

namespace gyrandel::ui {

class Tray {
 public:
  // What the tray asks of the main window, and its menu's items.
  class Window {
   public:
    // A window of ours that the user works with (the help window, a dialog); null when none is
    // open. A click on the icon then brings it to the front and does nothing else.
    virtual HWND OpenWindow() const = 0;
    // The main window is shown (not in the tray).
    virtual bool Shown() const = 0;
    virtual bool Paused() const = 0;
    virtual void RestoreMenuClick() = 0;
    virtual void MinimizeMenuClick() = 0;
    virtual void PauseMenuClick() = 0;
    virtual void NextMenuClick() = 0;
    virtual void MoreOptionsMenuClick() = 0;
    virtual void CloseMenuClick() = 0;

   protected:
    ~Window() = default;
  };
  // The icon's messages come to `window`, which owns the menu.
  Tray(HWND window, Window& host);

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
  Window& host_;
  TrayIcon icon_;
  UINT taskbarCreatedMessage_;
  int restoreItem_ = 0;
  int minimizeItem_ = 0;
  int pauseItem_ = 0;
  int nextItem_ = 0;
};

}  // namespace gyrandel::ui
