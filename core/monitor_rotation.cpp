#include "core/monitor_rotation.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/rotation_list.h"
#include "core/use_hold.h"
#include "core/window_rules.h"

namespace gyrandel {

namespace {

// a is at or after b, modulo 2^32.
bool NotBefore(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) >= 0; }

int FindRow(const std::vector<MonitorRow>& rows, WindowHandle window) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].window == window) return static_cast<int>(i);
  }
  return -1;
}

std::int64_t DistanceSquared(ScreenPoint point, const ScreenRect& rect) {
  const std::int64_t dx = point.x < rect.left        ? rect.left - point.x
                          : point.x >= rect.right    ? point.x - (rect.right - 1)
                                                     : 0;
  const std::int64_t dy = point.y < rect.top         ? rect.top - point.y
                          : point.y >= rect.bottom   ? point.y - (rect.bottom - 1)
                                                     : 0;
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<MonitorRow> MonitorRowsOf(
    const CheckableList& list, WindowSystem& system,
    const std::function<std::optional<int>(WindowHandle)>& secondsOf) {
  std::vector<MonitorRow> rows;
  const int count = list.Count();
  rows.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) {
    MonitorRow row;
    const std::optional<WindowHandle> window =
        WindowHandleOfText(list.SubItem(i, kHandleColumn));
    row.window = window.value_or(0);
    row.checked = window.has_value() && *window != 0 && list.Checked(i);
    if (row.checked) {
      row.monitor = system.MonitorOfWindow(row.window);
      if (secondsOf) row.seconds = secondsOf(row.window);
    }
    rows.push_back(row);
  }
  return rows;
}

void MonitorRotation::SetUseHoldSeconds(int seconds) {
  useHoldSeconds_ = seconds >= kMinResumeSeconds && seconds <= kMaxResumeSeconds ? seconds : 0;
  if (useHoldSeconds_ == 0) {
    for (auto& [number, state] : monitors_) state.heldInUse = false;
  }
}

MonitorTick MonitorRotation::Begin(std::uint32_t now, const std::vector<MonitorRow>& rows) {
  paused_ = false;
  inputSampled_ = false;
  for (auto& [number, state] : monitors_) {
    state.heldInUse = false;
    state.usedSinceSwitch = false;
  }
  return Run(now, rows, Due::Now, false);
}

MonitorTick MonitorRotation::Tick(std::uint32_t now, const std::vector<MonitorRow>& rows) {
  return Run(now, rows, Due::Scheduled, false);
}

MonitorTick MonitorRotation::Next(std::uint32_t now, const std::vector<MonitorRow>& rows) {
  for (auto& [number, state] : monitors_) state.heldInUse = false;
  return Run(now, rows, Due::Now, false);
}

MonitorTick MonitorRotation::Pause() {
  MonitorTick tick;
  const bool begins = !paused_;
  paused_ = true;
  for (const auto& [number, state] : monitors_) {
    if (!state.active) continue;
    MonitorStep step;
    step.monitor = number;
    step.action = StepAction::Held;
    if (begins) step.holdBegun = HoldReason::User;
    tick.steps.push_back(step);
  }
  tick.nextInMs = static_cast<std::uint32_t>(mainSeconds_) * 1000u;
  return tick;
}

MonitorTick MonitorRotation::Resume(std::uint32_t now, const std::vector<MonitorRow>& rows) {
  const bool held = paused_ || !HeldInUse().empty();
  paused_ = false;
  for (auto& [number, state] : monitors_) state.heldInUse = false;
  if (!held) {
    MonitorTick tick;
    tick.nextInMs = NextIn(now);
    return tick;
  }
  return Run(now, rows, Due::Now, true);
}

MonitorTick MonitorRotation::CheckUse(std::uint32_t now, const std::vector<MonitorRow>& rows) {
  if (useHoldSeconds_ == 0) {
    MonitorTick tick;
    tick.nextInMs = NextIn(now);
    return tick;
  }
  SampleInput();
  const std::uint32_t quietMs = static_cast<std::uint32_t>(useHoldSeconds_) * 1000u;
  for (auto& [number, state] : monitors_) {
    if (!state.heldInUse) continue;
    const std::uint32_t quietSince = state.usedSinceSwitch ? state.lastUse : state.switchedAt;
    if (NotBefore(now, quietSince + quietMs)) {
      state.heldInUse = false;
      state.resumeNow = true;
    }
  }
  return Run(now, rows, Due::Resumed, true);
}

void MonitorRotation::Stop() {
  paused_ = false;
  for (auto& [number, state] : monitors_) {
    state.heldInUse = false;
    state.resumeNow = false;
  }
}

void MonitorRotation::Used(MonitorNumber monitor, std::uint32_t tick) {
  MonitorState& state = monitors_[monitor];
  if (!NotBefore(tick, state.switchedAt) || tick == state.switchedAt) return;
  if (!state.usedSinceSwitch || NotBefore(tick, state.lastUse)) state.lastUse = tick;
  state.usedSinceSwitch = true;
}

std::vector<MonitorNumber> MonitorRotation::HeldInUse() const {
  std::vector<MonitorNumber> held;
  for (const auto& [number, state] : monitors_) {
    if (state.heldInUse) held.push_back(number);
  }
  return held;
}

WindowHandle MonitorRotation::LastShownOn(MonitorNumber monitor) const {
  const auto found = monitors_.find(monitor);
  return found == monitors_.end() ? 0 : found->second.lastShown;
}

bool MonitorRotation::OwnInput(std::uint32_t inputTick) const {
  return acted_ && NotBefore(inputTick, actedAt_) &&
         inputTick - actedAt_ <= kOwnMonitorInputMs;
}

void MonitorRotation::SampleInput() {
  const std::uint32_t input = system_.GetLastInputTick();
  const std::optional<ScreenPoint> cursor = system_.GetCursorPos();
  if (inputSampled_ && input != lastInput_ && !OwnInput(input)) {
    const MonitorNumber underPointer =
        cursor ? MonitorAt(*cursor, system_.EnumMonitors()) : MonitorNumber{0};
    const MonitorNumber ofKeyboard = system_.MonitorOfWindow(system_.GetForegroundWindow());
    Used(MonitorOfInput(lastCursor_, cursor, underPointer, ofKeyboard), input);
  }
  inputSampled_ = true;
  lastInput_ = input;
  lastCursor_ = cursor;
}

MonitorTick MonitorRotation::Run(std::uint32_t now, const std::vector<MonitorRow>& rows, Due due,
                                 bool resumed) {
  MonitorTick tick;
  std::map<MonitorNumber, int> eligible;
  for (const MonitorRow& row : rows) {
    if (row.checked) ++eligible[row.monitor];
  }
  // A monitor that has a checked window again (or for the first time) starts at once.
  for (auto& [number, state] : monitors_) {
    const bool active = eligible.count(number) != 0;
    if (active && !state.active) state.dueAt = now;
    if (!active) state.heldInUse = false;
    state.active = active;
  }
  for (const auto& [number, count] : eligible) {
    auto [it, inserted] = monitors_.try_emplace(number);
    if (inserted) {
      it->second.active = true;
      it->second.dueAt = now;
      it->second.switchedAt = now;
    }
  }

  const bool useHoldOn = useHoldSeconds_ > 0;
  if (due == Due::Scheduled && useHoldOn) SampleInput();

  if (eligible.empty()) {
    const bool idleDue = due == Due::Now || (due == Due::Scheduled && !paused_);
    if (idleDue) {
      // As with one rotation: an unlisted window in front is sent back first.
      const WindowHandle foreground = system_.GetForegroundWindow();
      if (FindRow(rows, foreground) < 0) SendAltEscape(system_);
      for (auto& [number, state] : monitors_) state.lastShown = kNothingEligible;
      idleNotice_.Show();
      system_.SetForegroundWindow(idleNotice_.Handle());
      acted_ = true;
      actedAt_ = now;
      tick.idleNoticeShown = true;
    }
    tick.nextInMs = static_cast<std::uint32_t>(mainSeconds_) * 1000u;
    return tick;
  }

  std::vector<MonitorNumber> acting;
  for (const auto& [number, count] : eligible) {
    MonitorState& state = monitors_[number];
    switch (due) {
      case Due::Now:
        break;
      case Due::Resumed:
        if (!state.resumeNow) continue;
        state.resumeNow = false;
        if (paused_) continue;
        break;
      case Due::Scheduled:
        if (paused_ || state.heldInUse) continue;
        if (!NotBefore(now + kDueSlackMs, state.dueAt)) continue;
        if (useHoldOn && state.usedSinceSwitch) {
          state.heldInUse = true;
          MonitorStep step;
          step.monitor = number;
          step.action = StepAction::Held;
          step.holdBegun = HoldReason::InUse;
          tick.steps.push_back(step);
          continue;
        }
        break;
    }
    acting.push_back(number);
  }

  if (!acting.empty()) {
    // The window in front counts as the user's place on its monitor, and that monitor goes
    // first, while what is in front is still what the user left there.
    const WindowHandle foreground = system_.GetForegroundWindow();
    const int foregroundRow = FindRow(rows, foreground);
    const MonitorNumber foregroundMonitor = system_.MonitorOfWindow(foreground);
    const auto first = std::find(acting.begin(), acting.end(), foregroundMonitor);
    if (first != acting.end()) std::rotate(acting.begin(), first, first + 1);
    for (const MonitorNumber number : acting) {
      MonitorState& state = monitors_[number];
      const bool onForegroundMonitor = number == foregroundMonitor;
      if (onForegroundMonitor && foregroundRow >= 0) {
        state.at = foreground;
        state.atRow = foregroundRow;
      }
      MonitorStep step;
      step.monitor = number;
      step.resumed = resumed;
      Act(state, eligible[number], number, now, rows, onForegroundMonitor && foregroundRow < 0,
          step);
      tick.steps.push_back(std::move(step));
    }
  }
  tick.nextInMs = NextIn(now);
  return tick;
}

void MonitorRotation::Act(MonitorState& state, int eligible, MonitorNumber monitor,
                          std::uint32_t now, const std::vector<MonitorRow>& rows,
                          bool foregroundUnlisted, MonitorStep& step) {
  const int count = static_cast<int>(rows.size());
  // Every row once, starting after the monitor's place; a place whose window has gone keeps its
  // row, where the row after it now stands.
  int start = 0;
  const int atRow = state.at != 0 ? FindRow(rows, state.at) : -1;
  if (atRow >= 0) {
    start = atRow + 1;
  } else if (state.atRow >= 0) {
    start = state.atRow;
  }
  if (start >= count) start = 0;

  bool altEscapePending = foregroundUnlisted;
  auto beginActing = [&] {
    if (altEscapePending) {
      SendAltEscape(system_);
      altEscapePending = false;
      step.altEscapeFirst = true;
    }
    if (idleNotice_.IsVisible()) idleNotice_.Hide();
  };

  std::optional<int> seconds;
  step.action = StepAction::AllPassedOver;
  for (int visited = 0; visited < count; ++visited) {
    const int index = (start + visited) % count;
    const MonitorRow& row = rows[static_cast<std::size_t>(index)];
    if (!row.checked || row.monitor != monitor) continue;
    // Asked before anything reaches the window: a show wakes an idle thread, which may then be
    // taken for hung.
    if (system_.IsHungAppWindow(row.window)) {
      step.passedOver.push_back({row.window, PassOverReason::NotResponding});
      continue;
    }
    const int stillEligible = eligible - static_cast<int>(step.passedOver.size());
    const bool repeat = row.window == state.lastShown && stillEligible > 1;
    beginActing();
    state.at = row.window;
    state.atRow = index;
    if (repeat) {
      // The same window twice running on this monitor would stall it; the window in front,
      // which is on this monitor, goes back instead.
      state.lastShown = kPressAltEscape;
      SendAltEscape(system_);
      step.action = StepAction::AltEscapePressed;
      break;
    }
    // A minimized window is restored only once the switch is allowed, as with one rotation.
    const bool iconic = system_.IsIconic(row.window);
    if (!iconic) system_.ShowWindow(row.window, ShowCommand::Show);
    bool cameForward = system_.SetForegroundWindow(row.window);
    if (!cameForward && !system_.IsWindow(row.window)) {
      step.passedOver.push_back({row.window, PassOverReason::Closed});
      continue;
    }
    if (!cameForward) cameForward = system_.ForceForegroundWindow(row.window);
    if (cameForward) {
      if (iconic) system_.ShowWindow(row.window, ShowCommand::Restore);
      state.lastShown = row.window;
      step.action = StepAction::WindowShown;
      step.window = row.window;
      seconds = row.seconds;
      break;
    }
    // The refusal is the foreground's: the next window would be refused too.
    step.passedOver.push_back({row.window, PassOverReason::DidNotComeForward});
    break;
  }
  if (step.action == StepAction::AllPassedOver) state.lastShown = kNothingEligible;

  const int interval = seconds && IsValidRuleSeconds(*seconds) ? *seconds : mainSeconds_;
  state.dueAt = now + static_cast<std::uint32_t>(interval) * 1000u;
  state.switchedAt = now;
  state.usedSinceSwitch = false;
  state.heldInUse = false;
  acted_ = true;
  actedAt_ = now;
}

std::uint32_t MonitorRotation::NextIn(std::uint32_t now) const {
  std::optional<std::uint32_t> soonest;
  if (!paused_) {
    for (const auto& [number, state] : monitors_) {
      if (!state.active || state.heldInUse) continue;
      const std::uint32_t in = NotBefore(now, state.dueAt) ? 0 : state.dueAt - now;
      if (!soonest || in < *soonest) soonest = in;
    }
  }
  return soonest.value_or(static_cast<std::uint32_t>(mainSeconds_) * 1000u);
}

MonitorNumber MonitorAt(ScreenPoint point, const std::vector<MonitorArea>& monitors) {
  MonitorNumber nearest = 0;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (const MonitorArea& area : monitors) {
    const std::int64_t distance = DistanceSquared(point, area.monitor);
    if (distance < best) {
      best = distance;
      nearest = area.number;
    }
  }
  return nearest;
}

MonitorNumber MonitorOfInput(const std::optional<ScreenPoint>& cursorBefore,
                             const std::optional<ScreenPoint>& cursorNow,
                             MonitorNumber underPointer, MonitorNumber ofKeyboard) {
  const bool pointerMoved = cursorBefore && cursorNow && !(*cursorBefore == *cursorNow);
  return pointerMoved ? underPointer : ofKeyboard;
}

std::string HeldInUseTip(const std::vector<MonitorNumber>& held) {
  std::vector<MonitorNumber> known;
  for (const MonitorNumber number : held) {
    if (number > 0) known.push_back(number);
  }
  std::sort(known.begin(), known.end());
  known.erase(std::unique(known.begin(), known.end()), known.end());
  if (held.empty()) return {};
  std::string tip = "Gyrandel - paused while in use";
  if (known.empty()) return tip;
  tip += known.size() == 1 ? " on monitor " : " on monitors ";
  for (std::size_t i = 0; i < known.size(); ++i) {
    if (i > 0) tip += i + 1 == known.size() ? " and " : ", ";
    tip += std::to_string(known[i]);
  }
  return tip;
}

}  // namespace gyrandel
