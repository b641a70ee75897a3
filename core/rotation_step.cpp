#include "core/rotation_step.h"

#include <utility>

#include "core/rotation_list.h"

namespace gyrandel {

namespace {

StepOutcome HeldOutcome(std::optional<HoldReason> begun = std::nullopt) {
  StepOutcome outcome;
  outcome.action = StepAction::Held;
  outcome.holdBegun = begun;
  return outcome;
}

StepOutcome NothingOutcome() {
  StepOutcome outcome;
  outcome.action = StepAction::Nothing;
  return outcome;
}

}  // namespace

const char* HoldReasonText(HoldReason reason) {
  switch (reason) {
    case HoldReason::User:
      return "user";
    case HoldReason::InUse:
      return "in use";
    case HoldReason::SessionLocked:
      return "session locked";
    case HoldReason::OwnWindow:
      return "own window";
    case HoldReason::OutsideHours:
      return "outside hours";
  }
  return "";
}

bool RotationStep::RefreshInTray() {
  host_.RefreshWindowList();
  if (host_.MainWindowVisible()) {
    Stop();
    return false;
  }
  if (!rotating_) {
    rotating_ = true;
    // What the user did to start the rotation is not use of the computer.
    if (useHold_) useHold_->Switched();
  }
  return true;
}

StepOutcome RotationStep::TimerExpire() {
  if (!RefreshInTray()) return {};
  if (Held()) return HeldOutcome();
  if (useHold_ && useHold_->On() && useHold_->UsedSinceSwitch()) {
    holds_.Set(HoldReason::InUse, true);
    return HeldOutcome(HoldReason::InUse);
  }
  return ShowNext({});
}

StepOutcome RotationStep::Pause() {
  if (Paused()) return HeldOutcome();
  holds_.Set(HoldReason::User, true);
  return HeldOutcome(HoldReason::User);
}

StepOutcome RotationStep::Resume() {
  if (!Paused() && !HeldInUse()) return NothingOutcome();
  holds_.Set(HoldReason::User, false);
  holds_.Set(HoldReason::InUse, false);
  return ResumeIfFree();
}

StepOutcome RotationStep::Next() {
  if (!RefreshInTray()) return {};
  // The user moved on: use counts again from this switch.
  holds_.Set(HoldReason::InUse, false);
  if (holds_.Has(HoldReason::OwnWindow)) movedOnWhileOwnWindow_ = true;
  return ShowNext({});
}

StepOutcome RotationStep::CheckUse() {
  if (!HeldInUse() || useHold_ == nullptr) return NothingOutcome();
  if (!useHold_->QuietLongEnough()) return HeldOutcome();
  holds_.Set(HoldReason::InUse, false);
  return ResumeIfFree();
}

StepOutcome RotationStep::SessionWaiting(bool waiting) {
  // Whoever unlocked it typed to do so.
  if (!waiting && holds_.Has(HoldReason::SessionLocked)) holds_.Set(HoldReason::InUse, false);
  return SetHeld(HoldReason::SessionLocked, waiting);
}

StepOutcome RotationStep::SetHeld(HoldReason reason, bool held) {
  if (held == holds_.Has(reason)) return NothingOutcome();
  holds_.Set(reason, held);
  if (reason == HoldReason::OwnWindow) {
    const bool movedOn = std::exchange(movedOnWhileOwnWindow_, false);
    if (held) {
      ownWindowWhileRotating_ = rotating_;
    } else if (!Held() && (movedOn || !ownWindowWhileRotating_)) {
      // "Next Window" has shown the next one already; and a menu or dialog opened with the main
      // window shown (Minimize, a box) held no rotation that would go on now.
      StepOutcome outcome = NothingOutcome();
      outcome.resumed = movedOn;
      return outcome;
    }
  }
  // Held with the main window shown: nothing was rotating, nothing is paused.
  if (held) return rotating_ ? HeldOutcome(reason) : HeldOutcome();
  return ResumeIfFree();
}

void RotationStep::Stop() {
  rotating_ = false;
  holds_.Set(HoldReason::User, false);
  holds_.Set(HoldReason::InUse, false);
}

StepOutcome RotationStep::ResumeIfFree() {
  if (Held()) return HeldOutcome();
  if (!RefreshInTray()) return {};
  StepOutcome outcome = ShowNext({});
  outcome.resumed = true;
  return outcome;
}

StepOutcome RotationStep::ShowNext(StepOutcome outcome) {
  ChooseNext(outcome);
  if (useHold_) useHold_->Switched();
  return outcome;
}

void RotationStep::ChooseNext(StepOutcome& outcome) {
  host_.StopTimer();
  // Whatever happens below, the next tick must still come: a rotation that stops on one bad
  // window would leave a wall display frozen until someone notices. The interval is decided
  // from what the tick did, once it is done.
  struct RestartTimer {
    RotationHost& host;
    const StepOutcome& outcome;
    ~RestartTimer() {
      const WindowRule* rule =
          outcome.action == StepAction::WindowShown ? host.RuleOf(outcome.window) : nullptr;
      host.StartTimer(NextIntervalSeconds(rule, host.MainSeconds()));
    }
  } restart{host_, outcome};

  // Behind a window with higher rights our keys and switches are dropped without a word
  // (SendInput still reports success): nothing is sent, and the next tick tries again.
  const WindowHandle foreground = system_.GetForegroundWindow();
  if (processes_ != nullptr && foreground != 0 &&
      HasHigherRights(*processes_, system_.GetWindowProcessId(foreground))) {
    outcome.action = StepAction::HigherRightsInFront;
    outcome.window = foreground;
    return;
  }

  // A window outside its rule's hours is not there for this tick: not counted, not tried.
  const bool anyRuleHours = host_.AnyRuleHours();
  auto takesPart = [&](int row) {
    if (!anyRuleHours) return true;
    const std::string handle = windowList_.SubItem(row, kHandleColumn);
    return host_.TakesPart(WindowHandleOfText(handle).value_or(0));
  };
  int eligible = 0;
  if (!anyRuleHours) {
    eligible = CountEligibleWindows(windowList_);
  } else {
    for (int row = 0; row < windowList_.Count(); ++row)
      if (windowList_.Checked(row) && takesPart(row)) ++eligible;
  }

  // Rotation goes on from whatever window the user has in front now. An unlisted one is sent
  // back with Alt+Esc, but only once the tick acts: a tick that passes every window over leaves
  // the screen as it is.
  const int foregroundRow = FindWindowRow(windowList_, foreground);
  bool altEscapePending = foregroundRow < 0;
  if (foregroundRow >= 0) rotationIndex_ = foregroundRow;
  auto beginActing = [&] {
    if (altEscapePending) {
      SendAltEscape(system_);
      altEscapePending = false;
      outcome.altEscapeFirst = true;
    }
  };

  const int count = windowList_.Count();
  auto advance = [&] {
    ++rotationIndex_;
    if (rotationIndex_ > count - 1) rotationIndex_ = 0;
  };
  advance();

  if (eligible == 0) {
    beginActing();
    lastShownWindow_ = kNothingEligible;
    idleNotice_.Show();
    if (!system_.SetForegroundWindow(idleNotice_.Handle())) {
      outcome.remedySent = true;
      system_.ForceForegroundWindow(idleNotice_.Handle());
    }
    outcome.action = StepAction::IdleNoticeShown;
    return;
  }

  // Every row once, starting after the foreground row and ending on it.
  for (int visited = 0; visited < count; ++visited, advance()) {
    if (!windowList_.Checked(rotationIndex_) || !takesPart(rotationIndex_)) continue;
    const WindowHandle candidate =
        WindowHandleOfText(windowList_.SubItem(rotationIndex_, kHandleColumn)).value_or(0);
    // Asked once, before anything reaches the window: a show wakes an idle thread, and asked
    // right after, the system may take that thread for hung.
    if (candidate != 0 && system_.IsHungAppWindow(candidate)) {
      outcome.passedOver.push_back({candidate, PassOverReason::NotResponding});
      continue;
    }
    // Showing the same window twice running would stall the rotation; send it back instead.
    // Windows passed over in this tick cannot take its place, so they do not count.
    const int stillEligible = eligible - static_cast<int>(outcome.passedOver.size());
    const bool repeat = candidate == lastShownWindow_ && stillEligible > 1;

    beginActing();
    if (idleNotice_.IsVisible()) idleNotice_.Hide();
    if (candidate == 0 || repeat) {
      lastShownWindow_ = kPressAltEscape;
      SendAltEscape(system_);
      outcome.action = StepAction::AltEscapePressed;
      return;
    }
    // A minimized window is restored only once the switch is allowed: refused, it stays as it
    // was.
    const bool iconic = system_.IsIconic(candidate);
    if (!iconic) system_.ShowWindow(candidate, ShowCommand::Show);
    bool cameForward = system_.SetForegroundWindow(candidate);
    if (!cameForward && !system_.IsWindow(candidate)) {
      outcome.passedOver.push_back({candidate, PassOverReason::Closed});
      continue;
    }
    if (!cameForward) {
      outcome.remedySent = true;
      cameForward = system_.ForceForegroundWindow(candidate);
    }
    if (cameForward) {
      if (iconic) system_.ShowWindow(candidate, ShowCommand::Restore);
      lastShownWindow_ = candidate;
      outcome.action = StepAction::WindowShown;
      outcome.window = candidate;
      return;
    }
    // Refused after the remedy: the next window would be refused too, each flashing on the task
    // bar. The next tick tries again.
    outcome.passedOver.push_back({candidate, PassOverReason::DidNotComeForward});
    break;
  }

  lastShownWindow_ = kNothingEligible;
  outcome.action = StepAction::AllPassedOver;
}

}  // namespace gyrandel
