#include "core/rotation_step.h"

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
  }
  return "";
}

bool RotationStep::RefreshInTray() {
  host_.RefreshWindowList();
  if (host_.MainWindowVisible()) {
    rotating_ = false;
    paused_ = false;
    heldInUse_ = false;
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
    heldInUse_ = true;
    return HeldOutcome(HoldReason::InUse);
  }
  return ShowNext({});
}

StepOutcome RotationStep::Pause() {
  if (paused_) return HeldOutcome();
  paused_ = true;
  return HeldOutcome(HoldReason::User);
}

StepOutcome RotationStep::Resume() {
  if (!paused_ && !heldInUse_) return NothingOutcome();
  paused_ = false;
  heldInUse_ = false;
  return ResumeIfFree();
}

StepOutcome RotationStep::Next() {
  if (!RefreshInTray()) return {};
  // The user moved on: use counts again from this switch.
  heldInUse_ = false;
  return ShowNext({});
}

StepOutcome RotationStep::CheckUse() {
  if (!heldInUse_ || useHold_ == nullptr) return NothingOutcome();
  if (!useHold_->QuietLongEnough()) return HeldOutcome();
  heldInUse_ = false;
  return ResumeIfFree();
}

StepOutcome RotationStep::SessionWaiting(bool waiting) {
  if (waiting == sessionWaiting_) return NothingOutcome();
  sessionWaiting_ = waiting;
  if (waiting) {
    // Locked with the main window shown: nothing was rotating, nothing is paused.
    return rotating_ ? HeldOutcome(HoldReason::SessionLocked) : HeldOutcome();
  }
  // Whoever unlocked it typed to do so.
  heldInUse_ = false;
  return ResumeIfFree();
}

void RotationStep::Stop() {
  rotating_ = false;
  paused_ = false;
  heldInUse_ = false;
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

  const int eligible = CountEligibleWindows(windowList_);

  // Rotation goes on from whatever window the user has in front now. An unlisted one is sent
  // back with Alt+Esc, but only once the tick acts: a tick that passes every window over leaves
  // the screen as it is.
  const int foregroundRow = FindWindowRow(windowList_, system_.GetForegroundWindow());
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
    system_.SetForegroundWindow(idleNotice_.Handle());
    outcome.action = StepAction::IdleNoticeShown;
    return;
  }

  // Every row once, starting after the foreground row and ending on it.
  for (int visited = 0; visited < count; ++visited, advance()) {
    if (!windowList_.Checked(rotationIndex_)) continue;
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
    system_.ShowWindow(candidate,
                       system_.IsIconic(candidate) ? ShowCommand::Restore : ShowCommand::Show);
    if (system_.SetForegroundWindow(candidate)) {
      lastShownWindow_ = candidate;
      outcome.action = StepAction::WindowShown;
      outcome.window = candidate;
      return;
    }
    outcome.passedOver.push_back({candidate, PassOverReason::DidNotComeForward});
  }

  lastShownWindow_ = kNothingEligible;
  outcome.action = StepAction::AllPassedOver;
}

}  // namespace gyrandel
