#include "core/window_health.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/file_log.h"

namespace gyrandel {

namespace {

constexpr char kTipTitle[] = "Gyrandel";
constexpr char kTipStart[] = "Gyrandel - ";
constexpr char kTipEnd[] = " did not come to the front";

}  // namespace

const char* ShowProblemText(ShowProblem problem) {
  switch (problem) {
    case ShowProblem::HigherRights:
      return "higher rights";
    case ShowProblem::Refused:
      return "refused";
  }
  return "";
}

void RecentReports::Write(const ShowReport& report) {
  if (reports_.size() == kKept) reports_.pop_front();
  reports_.push_back(report);
}

std::string RefusedTrayTip(const std::string& caption) {
  // The caption gives way: the sentence must still say what happened.
  const std::size_t frame = sizeof kTipStart - 1 + sizeof kTipEnd - 1;
  const std::size_t room = kTrayTipChars - frame;
  return kTipStart + caption.substr(0, room) + kTipEnd;
}

std::string LogHandleText(WindowHandle window) {
  // "0x%08X" by hand: printf would bring its whole formatting engine into the exe.
  const auto value = static_cast<unsigned>(window);
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += "0123456789ABCDEF"[(value >> shift) & 0xFu];
  return text;
}

WindowHealth::WindowHealth(WindowSystem& system, ProcessQueries* processes,
                           std::function<EventLog*()> log, Describe describe,
                           const TextCodec* logTexts)
    : system_(system),
      processes_(processes),
      log_(std::move(log)),
      describe_(std::move(describe)),
      logTexts_(logTexts),
      tip_(kTipTitle) {}

void WindowHealth::Log(const char* event, const char* reason, const TroubleWindow& window) {
  EventLog* log = log_ ? log_() : nullptr;
  if (log == nullptr) return;
  const auto text = [this](const std::string& listed) {
    return LogField(logTexts_ ? logTexts_->FromCodePage(listed) : listed);
  };
  std::string details;
  if (reason != nullptr) details = std::string(reason) + '\t';
  details += LogHandleText(window.handle) + '\t' + LogField(window.program) + '\t' +
             text(window.windowClass) + '\t' + text(window.caption);
  log->Record(event, details);
}

void WindowHealth::Report(ShowProblem problem, bool started, const TroubleWindow& window) {
  reports_.Write({problem, started, window.handle, window.caption, window.program});
}

void WindowHealth::SetTrouble(const TroubleWindow& window, Trouble trouble) {
  Entry& entry = windows_[window.handle];
  if (entry.trouble == trouble) return;
  entry.trouble = trouble;
  entry.window = window;
  if (trouble == Trouble::NotResponding)
    Log("passed over", "not responding", window);
  else
    Log("refused", nullptr, window);
}

void WindowHealth::HigherRights(const TroubleWindow& window) {
  Entry& entry = windows_[window.handle];
  if (entry.higherRights) return;
  entry.higherRights = window;
  Report(ShowProblem::HigherRights, true, window);
  Log("passed over", "higher rights", window);
}

void WindowHealth::CameForward(WindowHandle window) {
  const auto found = windows_.find(window);
  if (found == windows_.end() || found->second.trouble == Trouble::None) return;
  Log("recovered", nullptr, found->second.window);
  found->second.trouble = Trouble::None;
  ForgetIfEmpty(window);
}

void WindowHealth::ForgetIfEmpty(WindowHandle window) {
  const auto found = windows_.find(window);
  if (found != windows_.end() && found->second.Empty()) windows_.erase(found);
}

void WindowHealth::StepDone(const StepOutcome& outcome) {
  if (outcome.action == StepAction::HigherRightsInFront) {
    // A window in front that is not listed is forgotten at each refresh: once while it stays.
    if (outcome.window != higherRightsInFront_) {
      const auto found = windows_.find(outcome.window);
      if (found == windows_.end() || !found->second.higherRights)
        HigherRights(describe_(outcome.window));
    }
  }
  // Until a tick acts again: the use check's calls in between change nothing.
  switch (outcome.action) {
    case StepAction::HigherRightsInFront:
      higherRightsInFront_ = outcome.window;
      break;
    case StepAction::ListRefreshed:
    case StepAction::Held:
    case StepAction::Nothing:
      break;
    case StepAction::WindowShown:
    case StepAction::AltEscapePressed:
    case StepAction::IdleNoticeShown:
    case StepAction::AllPassedOver:
      higherRightsInFront_ = 0;
      break;
  }
  for (const PassedOverWindow& passed : outcome.passedOver) {
    // A window that closed is not in trouble; the next refresh forgets it.
    if (passed.reason == PassOverReason::Closed) continue;
    const Trouble trouble = passed.reason == PassOverReason::NotResponding ? Trouble::NotResponding
                                                                           : Trouble::Refused;
    // Known already: no need to read the window's texts on every tick.
    const auto found = windows_.find(passed.window);
    if (found != windows_.end() && found->second.trouble == trouble) continue;
    SetTrouble(describe_(passed.window), trouble);
  }
}

bool WindowHealth::WindowShown(WindowHandle window, bool secondTry) {
  shown_ = {describe_(window), system_.GetWindowProcessId(window), secondTry};
  const auto found = windows_.find(window);
  const bool known = found != windows_.end() && found->second.higherRights;
  if (processes_ != nullptr && !known && HasHigherRights(*processes_, shown_.processId))
    HigherRights(shown_.window);
  // Without a process there is nothing to compare the foreground with: it came forward.
  phase_ = shown_.processId != 0 ? Phase::FirstCheck : Phase::Idle;
  if (phase_ == Phase::Idle) CameForward(window);
  return phase_ != Phase::Idle;
}

bool WindowHealth::Check() {
  if (phase_ == Phase::Idle) return false;
  const WindowHandle window = shown_.window.handle;
  // Its own program closed it: it was not refused.
  if (!system_.IsWindow(window)) {
    phase_ = Phase::Idle;
    return false;
  }
  const WindowHandle foreground = system_.GetForegroundWindow();
  // Any window of the same process counts: a program may put a dialog of its own in front. A
  // minimized window that was activated but stayed minimized does not.
  const bool inFront = foreground != 0 &&
                       system_.GetWindowProcessId(foreground) == shown_.processId &&
                       !system_.IsIconic(window);
  if (inFront) {
    phase_ = Phase::Idle;
    tip_ = kTipTitle;
    const auto found = windows_.find(window);
    if (found != windows_.end() && found->second.refused) {
      Report(ShowProblem::Refused, false, *found->second.refused);
      found->second.refused.reset();
    }
    CameForward(window);
    ForgetIfEmpty(window);
    return false;
  }
  if (phase_ == Phase::FirstCheck && shown_.secondTry) {
    phase_ = Phase::SecondCheck;
    system_.ForceForegroundWindow(window);
    return true;
  }
  phase_ = Phase::Idle;
  Refused();
  return false;
}

void WindowHealth::Refused() {
  tip_ = RefusedTrayTip(shown_.window.caption);
  Entry& entry = windows_[shown_.window.handle];
  if (entry.refused) return;
  entry.refused = shown_.window;
  Report(ShowProblem::Refused, true, shown_.window);
  SetTrouble(shown_.window, Trouble::Refused);
}

void WindowHealth::Cancel() { phase_ = Phase::Idle; }

void WindowHealth::KeepOnly(const std::function<bool(WindowHandle)>& listed) {
  std::vector<WindowHandle> gone;
  for (const auto& [window, entry] : windows_)
    if (!listed(window)) gone.push_back(window);
  // Refusals end before higher rights, as each was reported.
  for (WindowHandle window : gone)
    if (const auto& refused = windows_[window].refused)
      Report(ShowProblem::Refused, false, *refused);
  for (WindowHandle window : gone)
    if (const auto& higherRights = windows_[window].higherRights)
      Report(ShowProblem::HigherRights, false, *higherRights);
  for (WindowHandle window : gone) windows_.erase(window);
}

}  // namespace gyrandel
