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
      placing_(system_,
               [this](WindowHandle window) {
                 const WindowRule* rule = rowRules_.RuleOf(window);
                 return rule ? PlacementRule{rule->show, rule->monitor} : PlacementRule{};
               },
               &logLink_),
      health_(system_, parts.processes, log_,
              [this](WindowHandle window) { return Describe(window); }, parts.logTexts),
      step_(placing_, windowList_, *this, idleNotice_, &useHold_, parts.processes),
      monitors_(placing_, idleNotice_),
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
  monitors_.SetMainSeconds(seconds);
  if (!ruleIntervalRunning_) timers_.main.SetInterval(static_cast<unsigned>(seconds) * 1000u);
}

void RotationSession::SetMainSecondsFromNextInterval(int seconds) {
  if (seconds == mainSeconds_) return;
  mainSeconds_ = seconds;
  monitors_.SetMainSeconds(seconds);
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
  monitors_.Stop();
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
  perMonitor_ = perMonitorWanted_;
  host_.ShowTrayTip(TrayTip());
}

void RotationSession::Shutdown() {
  timers_.main.SetEnabled(false);
  timers_.useCheck.SetEnabled(false);
  if (timers_.hours) timers_.hours->SetEnabled(false);
}

void RotationSession::Begun() {
  if (std::exchange(rotating_, true)) return;
  perMonitor_ = perMonitorWanted_;
  monitorsBegun_ = false;
  Log("rotation begun");
  // Begun at night: held from the first tick, which says so.
  if (step_.HeldFor(HoldReason::OutsideHours)) {
    Log("paused", HoldReasonText(HoldReason::OutsideHours));
    host_.ShowTrayTip(TrayTip());
  }
}

void RotationSession::SetPerMonitor(bool on) {
  perMonitorWanted_ = on;
  if (!rotating_) perMonitor_ = on;
}

bool RotationSession::HeldFor(HoldReason reason) const {
  if (!perMonitor_) return step_.HeldFor(reason);
  switch (reason) {
    case HoldReason::User:
      return monitors_.Paused();
    case HoldReason::InUse:
      return !monitors_.HeldInUse().empty();
    default:
      return step_.HeldFor(reason);
  }
}

bool RotationSession::OtherHeld() const {
  HoldReasons others = step_.Holds();
  others.Set(HoldReason::User, false);
  others.Set(HoldReason::InUse, false);
  return others.Any();
}

void RotationSession::SetOtherHeld(HoldReason reason, bool held) {
  const bool wasHeld = OtherHeld();
  if (held == step_.HeldFor(reason)) return;
  step_.MarkHeld(reason, held);
  if (held) {
    if (reason == HoldReason::OwnWindow) movedOnWhileOwnWindow_ = false;
    if (!wasHeld && rotating_) Log("paused", HoldReasonText(reason));
    host_.ShowTrayTip(TrayTip());
    return;
  }
  // "Next Window" has shown the next ones already.
  if (reason == HoldReason::OwnWindow && std::exchange(movedOnWhileOwnWindow_, false)) return;
  if (OtherHeld() || !rotating_ || host_.MainWindowVisible()) return;
  // As with one rotation: the hold's end moves on at once, unless the user paused.
  if (monitors_.Paused()) return;
  Log("resumed");
  RunMonitors([this](const std::vector<MonitorRow>& rows) {
    return monitors_.Next(system_.GetTickCount(), rows);
  });
}

void RotationSession::TimerExpire() {
  // A start in the tray (a minimized shortcut) rotates from its first tick.
  if (!host_.MainWindowVisible()) Begun();
  // A wait that the system tells is over ends here, with the next window.
  if (ConfirmSessionWait()) return;
  if (perMonitor_ && !host_.MainWindowVisible()) {
    if (OtherHeld()) {
      host_.RefreshWindowList();
      return;
    }
    const bool begin = !std::exchange(monitorsBegun_, true);
    RunMonitors([this, begin](const std::vector<MonitorRow>& rows) {
      const std::uint32_t now = system_.GetTickCount();
      return begin ? monitors_.Begin(now, rows) : monitors_.Tick(now, rows);
    });
    return;
  }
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
  if (perMonitor_) {
    if (OtherHeld() || !monitorsBegun_) return;
    RunMonitors(
        [this](const std::vector<MonitorRow>& rows) {
          return monitors_.CheckUse(system_.GetTickCount(), rows);
        },
        false);
    return;
  }
  RunStep([this] { return step_.CheckUse(); });
}

void RotationSession::TogglePause() {
  if (host_.MainWindowVisible()) return;
  if (perMonitor_) {
    const bool resume = monitors_.Paused() || !monitors_.HeldInUse().empty();
    if (resume && OtherHeld()) {
      // The pause ends; the hold from outside still holds every monitor.
      monitors_.Stop();
      Log("resumed");
      host_.ShowTrayTip(TrayTip());
      return;
    }
    monitorsBegun_ = true;
    RunMonitors([this, resume](const std::vector<MonitorRow>& rows) {
      return resume ? monitors_.Resume(system_.GetTickCount(), rows) : monitors_.Pause();
    }, resume);
    return;
  }
  RunStep([this] { return step_.Paused() ? step_.Resume() : step_.Pause(); });
}

void RotationSession::Next() {
  if (host_.MainWindowVisible()) return;
  if (perMonitor_) {
    // As with one rotation, "Next Window" from our own menu moves on while the menu holds.
    HoldReasons others = step_.Holds();
    others.Set(HoldReason::User, false);
    others.Set(HoldReason::InUse, false);
    others.Set(HoldReason::OwnWindow, false);
    if (others.Any()) return;
    if (step_.HeldFor(HoldReason::OwnWindow)) movedOnWhileOwnWindow_ = true;
    monitorsBegun_ = true;
    RunMonitors([this](const std::vector<MonitorRow>& rows) {
      return monitors_.Next(system_.GetTickCount(), rows);
    });
    return;
  }
  RunStep([this] { return step_.Next(); });
}

void RotationSession::SetHeld(HoldReason reason, bool held) {
  if (reason == HoldReason::OwnWindow && held) {
    // Our own menu or dialog in front is no sign that the shown window failed to come forward,
    // and taking the foreground back for it would close the menu.
    timers_.showCheck.SetEnabled(false);
    health_.Cancel();
  }
  if (perMonitor_) {
    SetOtherHeld(reason, held);
    return;
  }
  RunStep([this, reason, held] { return step_.SetHeld(reason, held); });
}

void RotationSession::SessionStarted(bool locked, bool disconnected) {
  session_.Start(locked, disconnected);
  if (session_.Waiting()) {
    if (perMonitor_) {
      step_.MarkHeld(HoldReason::SessionLocked, true);
    } else {
      step_.SessionWaiting(true);
    }
  }
}

void RotationSession::SessionChanged(std::uint32_t code) {
  const SessionFacts facts = sessionQuery_ ? sessionQuery_->Current() : SessionFacts{};
  if (!session_.Apply(code, facts)) return;
  if (perMonitor_) {
    SetOtherHeld(HoldReason::SessionLocked, session_.Waiting());
    return;
  }
  RunStep([this] { return step_.SessionWaiting(session_.Waiting()); });
}

bool RotationSession::ConfirmSessionWait() {
  if (!session_.Waiting() || sessionQuery_ == nullptr) return false;
  if (!session_.Confirm(sessionQuery_->Current())) return false;
  if (perMonitor_) {
    SetOtherHeld(HoldReason::SessionLocked, false);
    return true;
  }
  RunStep([this] { return step_.SessionWaiting(false); });
  return true;
}

std::string RotationSession::HoldTip() const {
  HoldReasons holds = step_.Holds();
  // With the main window shown nothing rotates, so a box of ours pauses nothing.
  if (host_.MainWindowVisible()) holds.Set(HoldReason::OwnWindow, false);
  if (perMonitor_) {
    // Each monitor's rotation keeps the pause and the holds for use itself.
    holds.Set(HoldReason::User, monitors_.Paused());
    holds.Set(HoldReason::InUse, false);
  }
  // Outside its hours a rotation that is not running holds nothing either.
  if (!rotating_) holds.Set(HoldReason::OutsideHours, false);
  return HoldTrayTip(holds);
}

std::string RotationSession::TrayTip() const {
  std::string tip = HoldTip();
  if (tip.empty() && perMonitor_) tip = HeldInUseTip(monitors_.HeldInUse());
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

void RotationSession::RunMonitors(
    const std::function<MonitorTick(const std::vector<MonitorRow>&)>& call, bool refresh) {
  try {
    const std::string tipBefore = TrayTip();
    if (refresh) host_.RefreshWindowList();
    std::vector<MonitorRow> rows =
        MonitorRowsOf(windowList_, placing_, [this](WindowHandle window) -> std::optional<int> {
          const WindowRule* rule = rowRules_.RuleOf(window);
          return rule ? rule->seconds : std::nullopt;
        });
    // Outside its rule's hours a window takes no part, on any monitor.
    if (AnyRuleHours()) {
      for (MonitorRow& row : rows)
        if (row.checked && !TakesPart(row.window)) row.checked = false;
    }
    const MonitorTick tick = call(rows);
    std::optional<HoldReason> holdBegun;
    bool resumed = false;
    // The window watched is the last one switched, the one that has the keyboard.
    const MonitorStep* watched = nullptr;
    for (const MonitorStep& step : tick.steps) {
      StepOutcome outcome;
      outcome.action = step.action;
      outcome.window = step.window;
      outcome.altEscapeFirst = step.altEscapeFirst;
      outcome.passedOver = step.passedOver;
      health_.StepDone(outcome);
      if (step.holdBegun && !holdBegun) holdBegun = step.holdBegun;
      resumed = resumed || step.resumed;
      if (step.action != StepAction::Held && step.action != StepAction::Nothing &&
          (watched == nullptr || step.action == StepAction::WindowShown ||
           watched->action != StepAction::WindowShown))
        watched = &step;
    }
    if (tick.idleNoticeShown) {
      StepOutcome outcome;
      outcome.action = StepAction::IdleNoticeShown;
      WatchShownWindow(outcome);
    } else if (watched != nullptr) {
      StepOutcome outcome;
      outcome.action = watched->action;
      outcome.window = watched->window;
      WatchShownWindow(outcome);
    }
    if (holdBegun) Log("paused", HoldReasonText(*holdBegun));
    if (resumed) Log("resumed");
    // The next monitor due sets the timer, counted from now.
    const std::uint32_t next = tick.nextInMs > 0 ? tick.nextInMs : 1u;
    ruleIntervalRunning_ = next != static_cast<std::uint32_t>(mainSeconds_) * 1000u;
    timers_.main.SetEnabled(false);
    timers_.main.SetInterval(next);
    timers_.main.SetEnabled(true);
    if (TrayTip() != tipBefore) host_.ShowTrayTip(TrayTip());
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
