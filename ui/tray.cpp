#include "ui/tray.h"

namespace gyrandel::ui {

Tray::Tray(HWND window, Window& host)
    : window_(window),
      host_(host),
      taskbarCreatedMessage_(RegisterWindowMessageW(L"TaskbarCreated")) {
  restoreItem_ = TrayPopupMenu.Add("Restore", [this] { host_.RestoreMenuClick(); });
  minimizeItem_ = TrayPopupMenu.Add("Minimize", [this] { host_.MinimizeMenuClick(); });
  TrayPopupMenu.AddSeparator();
  pauseItem_ = TrayPopupMenu.Add("Pause Rotation", [this] { host_.PauseMenuClick(); });
  nextItem_ = TrayPopupMenu.Add("Next Window", [this] { host_.NextMenuClick(); });
  TrayPopupMenu.Add("More Options...", [this] { host_.MoreOptionsMenuClick(); });
  TrayPopupMenu.AddSeparator();
  TrayPopupMenu.Add("Close", [this] { host_.CloseMenuClick(); });
}

void Tray::Create(HICON icon, const std::string& tip) {
  icon_.Create(window_, kCallbackMessage, icon, tip);
}

bool Tray::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCallbackMessage) {
    if (wParam == TrayIcon::kId) OnIcon(LOWORD(lParam));
    return true;
  }
  if (taskbarCreatedMessage_ && message == taskbarCreatedMessage_) {
    // Explorer restarted: its new tray knows nothing of our icon.
    icon_.Add();
    return true;
  }
  return false;
}

void Tray::OnIcon(UINT mouseMessage) {
  // While the help window or a dialog is up it stays the window the user works with.
  if (HWND open = host_.OpenWindow()) {
    SetForegroundWindow(open);
    return;
  }
  switch (mouseMessage) {
    case WM_LBUTTONUP:
      host_.RestoreMenuClick();
      break;
    case WM_RBUTTONUP: {
      const bool shown = host_.Shown();
      TrayPopupMenu.SetItemEnabled(restoreItem_, !shown);
      TrayPopupMenu.SetItemEnabled(minimizeItem_, shown);
      TrayPopupMenu.SetItemEnabled(pauseItem_, !shown);
      TrayPopupMenu.SetItemChecked(pauseItem_, host_.Paused());
      TrayPopupMenu.SetItemEnabled(nextItem_, !shown);
      HWND inFront = GetForegroundWindow();
      SetForegroundWindow(window_);
      POINT cursor{};
      GetCursorPos(&cursor);
      TrayPopupMenu.Popup(window_, cursor.x, cursor.y);
      PostMessageW(window_, WM_NULL, 0, 0);
      // The menu took the foreground for the hidden window; a rotation that stays where it was
      // (paused, or nothing chosen while held) gives it back to the window the user sees.
      if (!host_.Shown() && GetForegroundWindow() == window_ && inFront && IsWindow(inFront))
        SetForegroundWindow(inFront);
      break;
    }
    default:
      break;
  }
}

}  // namespace gyrandel::ui
