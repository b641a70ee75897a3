#include "core/session_state.h"

namespace gyrandel {

bool SessionState::Apply(std::uint32_t code, const SessionFacts& facts) {
  const bool waiting = Waiting();
  // What the message says, unless the system says otherwise.
  const auto take = [](bool& state, bool said, const std::optional<bool>& known) {
    if (!known || *known == said) state = said;
  };
  switch (static_cast<SessionEvent>(code)) {
    case SessionEvent::Lock:
      take(locked_, true, facts.locked);
      break;
    case SessionEvent::Unlock:
      take(locked_, false, facts.locked);
      break;
    case SessionEvent::ConsoleDisconnect:
    case SessionEvent::RemoteDisconnect:
      take(disconnected_, true, facts.disconnected);
      break;
    case SessionEvent::ConsoleConnect:
    case SessionEvent::RemoteConnect:
      take(disconnected_, false, facts.disconnected);
      break;
    default:
      break;
  }
  return Waiting() != waiting;
}

bool SessionState::Confirm(const SessionFacts& facts) {
  const bool waiting = Waiting();
  if (facts.locked == false) locked_ = false;
  if (facts.disconnected == false) disconnected_ = false;
  return Waiting() != waiting;
}

}  // namespace gyrandel
