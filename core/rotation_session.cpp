#include "core/rotation_session.h"

#include <utility>

#include "core/rotation_list.h"

namespace gyrandel {

std::string HoldTrayTip(HoldReasons holds) {
  // The first reason that has a tip names the hold; a locked session is seen by nobody.
  struct Tip {
    HoldReason reason;
    const char* text;
  };
  static constexpr Tip kTips[] = {
      {HoldReason::OwnWindow, "Gyrandel - paused while you change settings"},
      {HoldReason::User, "Gyrandel - paused"},
      {HoldReason::InUse, "Gyrandel - paused while in use"},
      {HoldReason::OutsideHours, "Gyrandel - outside its hours"},
  };
  for (const Tip& tip : kTips)
    if (holds.Has(tip.reason)) return tip.text;
  return {};
}

RotationSession::RotationSession(Parts parts)
    : host_(parts.host),
      sessionQuery_(parts.sessionQuery),
      timers_(parts.timers),
      windowList_(parts.windowList),
      idleNotice_(parts.idleNotice),
      log_(std::move(parts.log)),
      useHold_(parts.system),
      system_(parts.system, useHold_),
      programNames_(parts.processes ? std::make_unique<ProgramNames>(*parts.processes) : nullptr),
      rowRules_([this](WindowHandle window) { return ProgramNameOf(window); }, nullptr),
      health_(system_, parts.processes, log_,
              [this](WindowHandle window) { return Describe(window); }, parts.logTexts),
      step_(system_, windowList_, *this, idleNotice_, &useHold_, parts.processes),
      localTime_(std::move(parts.localTime)) {}

std::string RotationSession::ProgramNameOf(WindowHandle window) {
  if (!programNames_) return {};
  return programNames_->Of(system_.GetWindowProcessId(window));
}

TroubleWindow RotationSession::Describe(WindowHandle window) {
  TroubleWindow described;
  described.handle = window;
  described.program = ProgramNameOf(window);
  const int row = FindWindowRow(windowList_, window);
  if (row >= 0) {
    described.windowClass = windowList_.SubItem(row, kClassColumn);
    described.caption = windowList_.SubItem(row, kTitleColumn);
  }
  return described;
}

void RotationSession::Log(std::string_view event, std::string_view details) {
  if (EventLog* log = log_ ? log_() : nullptr) log->Record(event, details);
}

void RotationSession::SetRules(std::vector<WindowRule> rules) { rowRules_.SetRules(std::move(rules)); }

void RotationSession::ListMerged() {
  health_.KeepOnly([this](WindowHandle window) { return FindWindowRow(windowList_, window) >= 0; });
}

void RotationSession::SetMainSeconds(int seconds) {
  mainSeconds_ = seconds;
  if (!ruleIntervalRunning_) timers_.main.SetInterval(static_cast<unsigned>(seconds) * 1000u);
}

void RotationSession::SetMainSecondsFromNextInterval(int seconds) {
  if (seconds == mainSeconds_) return;
  mainSeconds_ = seconds;
  // The timer now runs something other than the main seconds, as during a rule's display time:
  // the next tick sets the interval, and so does a return from the tray.
  ruleIntervalRunning_ = true;
}

void RotationSession::StartTimer(int seconds) {
  ruleIntervalRunning_ = seconds != mainSeconds_;
  timers_.main.SetInterval(static_cast<unsigned>(seconds) * 1000u);
  timers_.main.SetEnabled(true);
}

void RotationSession::FollowHoldOptions(bool rotating, bool keepDisplayOn) {
  timers_.useCheck.SetEnabled(useHold_.On() && rotating);
  holdOptionsRotating_ = rotating;
  keepDisplayOn_ = keepDisplayOn;
  FollowDisplay();
}

void RotationSession::FollowDisplay() {
  // Outside the hours the display may sleep, as the power plan says.
  host_.SetDisplayRequired(keepDisplayOn_ && holdOptionsRotating_ &&
                           !step_.HeldFor(HoldReason::OutsideHours));
}

bool RotationSession::TakesPart(WindowHandle window) const {
  return !localTime_ || rowRules_.TakesPart(window, localTime_());
}

void RotationSession::SetHours(OpeningHours hours) {
  hours_ = std::move(hours);
  HoursCheck();
}

void RotationSession::HoursCheck() {
  bool outside = false;
  if (localTime_ && !hours_.Always()) {
    const WallClockTime now = localTime_();
    outside = !hours_.Within(now);
    if (timers_.hours) {
      timers_.hours->SetInterval(hours_.TimerMs(now));
      timers_.hours->SetEnabled(true);
    }
  } else if (timers_.hours) {
    timers_.hours->SetEnabled(false);
  }
  if (outside == step_.HeldFor(HoldReason::OutsideHours)) return;
  SetHeld(HoldReason::OutsideHours, outside);
  FollowDisplay();
}

void RotationSession::Start(int seconds) {
  SetMainSeconds(seconds);
  timers_.main.SetEnabled(true);
}

void RotationSession::GoToTray(int seconds, bool begins) {
  Start(seconds);
  if (begins) Begun();
}

void RotationSession::BackFromTray() {
  timers_.showCheck.SetEnabled(false);
  timers_.useCheck.SetEnabled(false);
  health_.Cancel();
  step_.Stop();
  holdOptionsRotating_ = false;
  host_.SetDisplayRequired(false);
  if (ruleIntervalRunning_) {
    ruleIntervalRunning_ = false;
    timers_.main.SetInterval(static_cast<unsigned>(mainSeconds_) * 1000u);
  }
  if (idleNotice_.IsVisible()) idleNotice_.Hide();
  if (rotating_) {
    rotating_ = false;
    Log("rotation stopped");
  }
  host_.ShowTrayTip(TrayTip());
}

void RotationSession::Shutdown() {
  timers_.main.SetEnabled(false);
  timers_.useCheck.SetEnabled(false);
  if (timers_.hours) timers_.hours->SetEnabled(false);
}

void RotationSession::Begun() {
  if (std::exchange(rotating_, true)) return;
  Log("rotation begun");
  // Begun at night: held from the first tick, which says so.
  if (step_.HeldFor(HoldReason::OutsideHours)) {
    Log("paused", HoldReasonText(HoldReason::OutsideHours));
    host_.ShowTrayTip(TrayTip());
  }
}

void RotationSession::TimerExpire() {
  // A start in the tray (a minimized shortcut) rotates from its first tick.
  if (!host_.MainWindowVisible()) Begun();
  // A wait that the system tells is over ends here, with the next window.
  if (ConfirmSessionWait()) return;
  RunStep([this] { return step_.TimerExpire(); });
}

void RotationSession::ShowCheckExpire() {
  // One-shot: armed again only for the check after the second try.
  timers_.showCheck.SetEnabled(false);
  if (host_.MainWindowVisible() || step_.Holds().Has(HoldReason::OwnWindow)) return;
  if (health_.Check()) timers_.showCheck.SetEnabled(true);
  host_.ShowTrayTip(TrayTip());
}

void RotationSession::UseCheckExpire() {
  if (host_.MainWindowVisible()) return;
  RunStep([this] { return step_.CheckUse(); });
}

void RotationSession::TogglePause() {
  if (host_.MainWindowVisible()) return;
  RunStep([this] { return step_.Paused() ? step_.Resume() : step_.Pause(); });
}

void RotationSession::Next() {
  if (host_.MainWindowVisible()) return;
  RunStep([this] { return step_.Next(); });
}

void RotationSession::SetHeld(HoldReason reason, bool held) {
  if (reason == HoldReason::OwnWindow && held) {
    // Our own menu or dialog in front is no sign that the shown window failed to come forward,
    // and taking the foreground back for it would close the menu.
    timers_.showCheck.SetEnabled(false);
    health_.Cancel();
  }
  RunStep([this, reason, held] { return step_.SetHeld(reason, held); });
}

void RotationSession::SessionStarted(bool locked, bool disconnected) {
  session_.Start(locked, disconnected);
  if (session_.Waiting()) step_.SessionWaiting(true);
}

void RotationSession::SessionChanged(std::uint32_t code) {
  const SessionFacts facts = sessionQuery_ ? sessionQuery_->Current() : SessionFacts{};
  if (!session_.Apply(code, facts)) return;
  RunStep([this] { return step_.SessionWaiting(session_.Waiting()); });
}

bool RotationSession::ConfirmSessionWait() {
  if (!session_.Waiting() || sessionQuery_ == nullptr) return false;
  if (!session_.Confirm(sessionQuery_->Current())) return false;
  RunStep([this] { return step_.SessionWaiting(false); });
  return true;
}

std::string RotationSession::HoldTip() const {
  HoldReasons holds = step_.Holds();
  // With the main window shown nothing rotates, so a box of ours pauses nothing.
  if (host_.MainWindowVisible()) holds.Set(HoldReason::OwnWindow, false);
  // Outside its hours a rotation that is not running holds nothing either.
  if (!rotating_) holds.Set(HoldReason::OutsideHours, false);
  return HoldTrayTip(holds);
}

std::string RotationSession::TrayTip() const {
  std::string tip = HoldTip();
  if (tip.empty()) tip = health_.TrayTip();
  return tip;
}

void RotationSession::RunStep(const std::function<StepOutcome()>& step) {
  try {
    const std::string tipBefore = HoldTip();
    const StepOutcome outcome = step();
    health_.StepDone(outcome);
    WatchShownWindow(outcome);
    if (outcome.holdBegun) Log("paused", HoldReasonText(*outcome.holdBegun));
    if (outcome.resumed) Log("resumed");
    if (HoldTip() != tipBefore) host_.ShowTrayTip(TrayTip());
  } catch (...) {
    host_.TickFailed();
  }
}

void RotationSession::WatchShownWindow(const StepOutcome& outcome) {
  if (outcome.action == StepAction::ListRefreshed || outcome.action == StepAction::Held ||
      outcome.action == StepAction::HigherRightsInFront || outcome.action == StepAction::Nothing)
    return;
  timers_.showCheck.SetEnabled(false);
  if (outcome.action != StepAction::WindowShown) {
    // Alt+Esc or the idle notice moved the foreground on purpose.
    health_.Cancel();
    return;
  }
  // The remedy is sent once per tick: the check then gives no second try.
  if (health_.WindowShown(outcome.window, !outcome.remedySent))
    timers_.showCheck.SetEnabled(true);
}

}  // namespace gyrandel
