#pragma once
// The timed rotation step: on every tick the list is refreshed; while the main window is in the
// tray, the next checked window after the foreground one that responds and comes forward is
// brought forward.
#include <cstdint>
#include <vector>

#include "core/checkable_list.h"
#include "core/window_rules.h"
#include "core/window_system.h"

namespace gyrandel {

// What the step needs of the main window that owns it.
class RotationHost {
 public:
  virtual ~RotationHost() = default;
  virtual void RefreshWindowList() = 0;
  // The program's own record of whether its main window is shown (not the system's state).
  virtual bool MainWindowVisible() const = 0;
  virtual void StopTimer() = 0;
  // Starts the timer for an interval of `seconds`.
  virtual void StartTimer(int seconds) = 0;
  // The main window's seconds: the interval after every tick that brings no window forward with
  // a rule's seconds of its own.
  virtual int MainSeconds() const = 0;
  // The rule of a window of the last refresh; nullptr when none applies.
  virtual const WindowRule* RuleOf(WindowHandle window) const = 0;
};

// The notice shown when nothing is eligible.
class IdleNotice {
 public:
  virtual ~IdleNotice() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  virtual WindowHandle Handle() const = 0;
};

// Marker choices of a step besides a real handle. kNothingEligible also stands for a step that
// showed nothing because it passed every checked window over.
constexpr WindowHandle kPressAltEscape = 0;
constexpr WindowHandle kNothingEligible = 0xFFFFFFFFu;

enum class StepAction {
  ListRefreshed,     // the main window is shown: the tick only refreshed the list
  WindowShown,       // StepOutcome::window came forward
  AltEscapePressed,  // instead of showing the same window twice running
  IdleNoticeShown,   // no row is checked
  AllPassedOver,     // every checked window was passed over; the screen is left as it is
};

enum class PassOverReason { NotResponding, DidNotComeForward };

struct PassedOverWindow {
  WindowHandle window = 0;
  PassOverReason reason = PassOverReason::NotResponding;
  friend bool operator==(const PassedOverWindow&, const PassedOverWindow&) = default;
};

// What one tick did.
struct StepOutcome {
  StepAction action = StepAction::ListRefreshed;
  WindowHandle window = 0;  // the window shown, for WindowShown
  // Alt+Esc went first because the foreground window was not listed.
  bool altEscapeFirst = false;
  std::vector<PassedOverWindow> passedOver;  // in the order they were tried
};

class RotationStep {
 public:
  RotationStep(WindowSystem& system, CheckableList& windowList, RotationHost& host,
               IdleNotice& idleNotice)
      : system_(system), windowList_(windowList), host_(host), idleNotice_(idleNotice) {}

  // The timer's handler; Begin Rotation also calls it once directly. A checked window that is
  // not responding, or that does not come forward, is passed over for the next one. The next
  // interval is the display time of the rule of the window brought forward, else the main one.
  StepOutcome TimerExpire();

  std::int32_t RotationIndex() const { return rotationIndex_; }
  WindowHandle LastShownWindow() const { return lastShownWindow_; }

 private:
  WindowSystem& system_;
  CheckableList& windowList_;
  RotationHost& host_;
  IdleNotice& idleNotice_;
  std::int32_t rotationIndex_ = -1;
  WindowHandle lastShownWindow_ = 0;
};

}  // namespace gyrandel
