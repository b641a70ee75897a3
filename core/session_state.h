#pragma once
// Whether the session can be seen: while it is locked or disconnected the rotation waits. The
// events are the WM_WTSSESSION_CHANGE codes; a session can be both (locked, then disconnected),
// and waits until it is neither.
#include <cstdint>

namespace gyrandel {

enum class SessionEvent : std::uint32_t {
  ConsoleConnect = 1,     // WTS_CONSOLE_CONNECT
  ConsoleDisconnect = 2,  // WTS_CONSOLE_DISCONNECT
  RemoteConnect = 3,      // WTS_REMOTE_CONNECT
  RemoteDisconnect = 4,   // WTS_REMOTE_DISCONNECT
  Lock = 7,               // WTS_SESSION_LOCK
  Unlock = 8,             // WTS_SESSION_UNLOCK
};

class SessionState {
 public:
  // The state found at start.
  void Start(bool locked, bool disconnected) {
    locked_ = locked;
    disconnected_ = disconnected;
  }
  // `code` as WM_WTSSESSION_CHANGE's wParam; other codes (log on, log off...) change nothing.
  // Answers whether Waiting() changed.
  bool Apply(std::uint32_t code);
  bool Waiting() const { return locked_ || disconnected_; }

 private:
  bool locked_ = false;
  bool disconnected_ = false;
};

}  // namespace gyrandel
