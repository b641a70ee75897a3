#include "core/session_state.h"

namespace gyrandel {

bool SessionState::Apply(std::uint32_t code) {
  const bool waiting = Waiting();
  switch (static_cast<SessionEvent>(code)) {
    case SessionEvent::Lock:
      locked_ = true;
      break;
    case SessionEvent::Unlock:
      locked_ = false;
      break;
    case SessionEvent::ConsoleDisconnect:
    case SessionEvent::RemoteDisconnect:
      disconnected_ = true;
      break;
    case SessionEvent::ConsoleConnect:
    case SessionEvent::RemoteConnect:
      disconnected_ = false;
      break;
    default:
      break;
  }
  return Waiting() != waiting;
}

}  // namespace gyrandel
