#include "core/show_reports.h"

#include <optional>
#include <utility>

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

ShowWatch::ShowWatch(WindowSystem& system, ProcessQueries* processes, ReportSink& sink)
    : system_(system), processes_(processes), sink_(sink), tip_(kTipTitle) {}

void ShowWatch::Write(ShowProblem problem, bool started, const Shown& window) {
  sink_.Write({problem, started, window.window, window.caption, window.program});
}

bool ShowWatch::WindowShown(WindowHandle window, const std::string& caption,
                            const std::string& program) {
  shown_ = {window, system_.GetWindowProcessId(window), caption, program};
  if (processes_ != nullptr && shown_.processId != 0 && !higherRights_.contains(window)) {
    // Where either level cannot be read, nothing is known and nothing is said.
    const std::optional<IntegrityLevel> ours = processes_->OwnIntegrity();
    const std::optional<IntegrityLevel> theirs = processes_->Integrity(shown_.processId);
    if (ours && theirs && *theirs > *ours) {
      higherRights_.emplace(window, shown_);
      Write(ShowProblem::HigherRights, true, shown_);
    }
  }
  // Without a process there is nothing to compare the foreground with.
  phase_ = shown_.processId != 0 ? Phase::FirstCheck : Phase::Idle;
  return phase_ != Phase::Idle;
}

bool ShowWatch::Check() {
  if (phase_ == Phase::Idle) return false;
  const WindowHandle foreground = system_.GetForegroundWindow();
  // Any window of the same process counts: a program may put a dialog of its own in front.
  const bool inFront =
      foreground != 0 && system_.GetWindowProcessId(foreground) == shown_.processId;
  if (inFront) {
    phase_ = Phase::Idle;
    tip_ = kTipTitle;
    const auto found = refused_.find(shown_.window);
    if (found != refused_.end()) {
      Write(ShowProblem::Refused, false, found->second);
      refused_.erase(found);
    }
    if (onInFront) onInFront(shown_.window);
    return false;
  }
  if (phase_ == Phase::FirstCheck) {
    phase_ = Phase::SecondCheck;
    system_.ForceForegroundWindow(shown_.window);
    return true;
  }
  phase_ = Phase::Idle;
  tip_ = RefusedTrayTip(shown_.caption);
  if (refused_.emplace(shown_.window, shown_).second) Write(ShowProblem::Refused, true, shown_);
  return false;
}

void ShowWatch::Cancel() { phase_ = Phase::Idle; }

void ShowWatch::KeepOnly(const std::function<bool(WindowHandle)>& listed) {
  auto endClosed = [&](std::map<WindowHandle, Shown>& states, ShowProblem problem) {
    for (auto it = states.begin(); it != states.end();) {
      if (listed(it->first)) {
        ++it;
        continue;
      }
      Write(problem, false, it->second);
      it = states.erase(it);
    }
  };
  endClosed(refused_, ShowProblem::Refused);
  endClosed(higherRights_, ShowProblem::HigherRights);
}

}  // namespace gyrandel
