#pragma once
// Session changes (lock, unlock, disconnect, reconnect) as WM_WTSSESSION_CHANGE messages to a
// window, through wtsapi32.dll, loaded at run time from the system folder.
#include <windows.h>

#include <optional>

#include "toolkit/handles.h"

namespace gyrandel::toolkit {

class SessionNotifications {
 public:
  SessionNotifications();
  ~SessionNotifications() { Unregister(); }
  SessionNotifications(const SessionNotifications&) = delete;
  SessionNotifications& operator=(const SessionNotifications&) = delete;

  // Asks for the messages to `window`. False when it failed: at logon, before the terminal
  // services are ready, it does; asking again later is all it takes.
  bool Register(HWND window);
  bool Registered() const { return window_ != nullptr; }
  // Before `window` is destroyed.
  void Unregister();

  struct State {
    bool locked = false;
    bool disconnected = false;
  };
  // The session as it is now; unlocked and connected when the system cannot tell.
  State Current() const { return Query().value_or(State{}); }
  // The session as it is now; nothing when the system cannot tell.
  std::optional<State> Query() const;
  // Whether the input desktop cannot be opened, as while the lock screen (or another secure
  // desktop) takes the input.
  static bool InputDesktopLocked();

 private:
  using RegisterFunction = BOOL(WINAPI*)(HWND, DWORD);
  using UnregisterFunction = BOOL(WINAPI*)(HWND);
  using QueryFunction = BOOL(WINAPI*)(HANDLE, DWORD, int, LPWSTR*, DWORD*);
  using FreeFunction = void(WINAPI*)(PVOID);

  unique_hmodule library_;
  RegisterFunction register_ = nullptr;
  UnregisterFunction unregister_ = nullptr;
  QueryFunction query_ = nullptr;
  FreeFunction free_ = nullptr;
  HWND window_ = nullptr;
};

}  // namespace gyrandel::toolkit
