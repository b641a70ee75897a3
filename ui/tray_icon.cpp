#include "ui/tray_icon.h"

#include "toolkit/shell.h"
#include "toolkit/wide_text.h"

namespace gyrandel::ui {

void TrayIcon::Create(HWND window, UINT callbackMessage, HICON icon, const std::string& tip) {
  data_ = {};
  data_.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data_.hWnd = window;
  data_.uID = kId;
  data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data_.uCallbackMessage = callbackMessage;
  data_.hIcon = icon;
  lstrcpynW(data_.szTip, toolkit::WideFromUtf8(tip).c_str(), std::size(data_.szTip));
}

void TrayIcon::Add() { toolkit::shell::NotifyIcon(NIM_ADD, &data_); }

void TrayIcon::Remove() { toolkit::shell::NotifyIcon(NIM_DELETE, &data_); }

void TrayIcon::SetTip(const std::string& tip) {
  const std::wstring wide = toolkit::WideFromUtf8(tip);
  if (wide == data_.szTip) return;
  lstrcpynW(data_.szTip, wide.c_str(), std::size(data_.szTip));
  toolkit::shell::NotifyIcon(NIM_MODIFY, &data_);
}

}  // namespace gyrandel::ui
