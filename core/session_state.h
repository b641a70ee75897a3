#pragma once
// Whether the session can be seen: while it is locked or disconnected the rotation waits. The
// events are the WM_WTSSESSION_CHANGE codes; a session can be both (locked, then disconnected),
// and waits until it is neither. Any program can post these messages: a message that the
// system's own answer contradicts is not taken.
#include <cstdint>
#include <optional>

namespace gyrandel {

enum class SessionEvent : std::uint32_t {
  ConsoleConnect = 1,     // WTS_CONSOLE_CONNECT
  ConsoleDisconnect = 2,  // WTS_CONSOLE_DISCONNECT
  RemoteConnect = 3,      // WTS_REMOTE_CONNECT
  RemoteDisconnect = 4,   // WTS_REMOTE_DISCONNECT
  Lock = 7,               // WTS_SESSION_LOCK
  Unlock = 8,             // WTS_SESSION_UNLOCK
};

// The session as the system tells it now; each part is nothing where it cannot tell.
struct SessionFacts {
  std::optional<bool> locked;
  std::optional<bool> disconnected;
};

class SessionQuery {
 public:
  virtual ~SessionQuery() = default;
  virtual SessionFacts Current() = 0;
};

class SessionState {
 public:
  // The state found at start.
  void Start(bool locked, bool disconnected) {
    locked_ = locked;
    disconnected_ = disconnected;
  }
  // `code` as WM_WTSSESSION_CHANGE's wParam; other codes (log on, log off...) change nothing,
  // and so does a code that `facts` contradict. Answers whether Waiting() changed.
  bool Apply(std::uint32_t code, const SessionFacts& facts = {});
  // While waiting: what the system tells ends a wait whose end was not taken (a message that came
  // before the system's own state had changed). Answers whether Waiting() changed.
  bool Confirm(const SessionFacts& facts);
  bool Waiting() const { return locked_ || disconnected_; }

 private:
  bool locked_ = false;
  bool disconnected_ = false;
};

}  // namespace gyrandel
