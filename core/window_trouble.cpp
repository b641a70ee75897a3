#include "core/window_trouble.h"

#include <utility>

#include "core/file_log.h"

namespace gyrandel {

std::string LogHandleText(WindowHandle window) {
  // "0x%08X" by hand: printf would bring its whole formatting engine into the exe.
  const auto value = static_cast<unsigned>(window);
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += "0123456789ABCDEF"[(value >> shift) & 0xFu];
  return text;
}

void WindowTroubleLog::Write(const char* event, const char* reason, const TroubleWindow& window) {
  EventLog* log = log_ ? log_() : nullptr;
  if (log == nullptr) return;
  std::string details;
  if (reason != nullptr) details = std::string(reason) + '\t';
  details += LogHandleText(window.handle) + '\t' + LogField(window.program) + '\t' +
             LogField(window.windowClass) + '\t' + LogField(window.caption);
  log->Record(event, details);
}

void WindowTroubleLog::Trouble(const TroubleWindow& window, WindowTrouble trouble) {
  switch (trouble) {
    case WindowTrouble::HigherRights:
      if (higherRights_.insert(window.handle).second)
        Write("passed over", "higher rights", window);
      return;
    case WindowTrouble::NotResponding:
    case WindowTrouble::Refused: {
      const auto found = troubled_.find(window.handle);
      if (found != troubled_.end() && found->second.trouble == trouble) return;
      troubled_[window.handle] = {window, trouble};
      if (trouble == WindowTrouble::NotResponding)
        Write("passed over", "not responding", window);
      else
        Write("refused", nullptr, window);
      return;
    }
  }
}

void WindowTroubleLog::StepDone(const StepOutcome& outcome,
                                const std::function<TroubleWindow(WindowHandle)>& describe) {
  for (const PassedOverWindow& passed : outcome.passedOver) {
    const WindowTrouble trouble = passed.reason == PassOverReason::NotResponding
                                      ? WindowTrouble::NotResponding
                                      : WindowTrouble::Refused;
    // Known already: no need to read the window's texts on every tick.
    const auto found = troubled_.find(passed.window);
    if (found != troubled_.end() && found->second.trouble == trouble) continue;
    Trouble(describe(passed.window), trouble);
  }
}

void WindowTroubleLog::CameForward(WindowHandle window) {
  const auto found = troubled_.find(window);
  if (found == troubled_.end()) return;
  // The window as it was when its trouble started: a hung window's caption may be stale now.
  Write("recovered", nullptr, found->second.window);
  troubled_.erase(found);
}

void WindowTroubleLog::KeepOnly(const std::function<bool(WindowHandle)>& listed) {
  std::erase_if(troubled_, [&](const auto& entry) { return !listed(entry.first); });
  std::erase_if(higherRights_, [&](WindowHandle window) { return !listed(window); });
}

}  // namespace gyrandel
