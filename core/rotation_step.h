#pragma once
// The timed rotation step: on every tick the list is refreshed; while the main window is in the
// tray, the next checked window after the foreground one that responds and comes forward is
// brought forward. The rotation can be held on the window in front: paused by the user, while
// someone uses the computer, while the session is locked; it resumes with the next window.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/checkable_list.h"
#include "core/process_queries.h"
#include "core/use_hold.h"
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
  // Whether a listed window takes part now: outside its rule's hours it is passed over without
  // a word. AnyRuleHours false: every window does, and TakesPart is not asked.
  virtual bool AnyRuleHours() const { return false; }
  virtual bool TakesPart(WindowHandle /*window*/) const { return true; }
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
  AllPassedOver,     // every checked window was passed over, or the system refused the
                     // foreground; the screen is left as it is
  // StepOutcome::window, in front, runs with higher rights: our input would not reach it, so
  // none is sent and the next tick tries again
  HigherRightsInFront,
  Held,              // the rotation is held: the window in front stays
  Nothing,           // nothing to do: no hold ended, none began
};

// OwnWindow: a window or menu of the program's own is open (More Options, a box, the tray menu).
// OutsideHours: the rotation's opening hours are set and the clock is outside them.
enum class HoldReason { User, InUse, SessionLocked, OwnWindow, OutsideHours };

// "user", "in use", "session locked", "own window", "outside hours"
const char* HoldReasonText(HoldReason reason);

// The reasons the rotation is held for; any one holds it.
class HoldReasons {
 public:
  bool Has(HoldReason reason) const { return (bits_ & Bit(reason)) != 0; }
  bool Any() const { return bits_ != 0; }
  void Set(HoldReason reason, bool held) {
    bits_ = held ? bits_ | Bit(reason) : bits_ & ~Bit(reason);
  }
  friend bool operator==(HoldReasons, HoldReasons) = default;

 private:
  static constexpr unsigned Bit(HoldReason reason) { return 1u << static_cast<unsigned>(reason); }
  unsigned bits_ = 0;
};

enum class PassOverReason { NotResponding, DidNotComeForward, Closed };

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
  // A hold that began with this call.
  std::optional<HoldReason> holdBegun;
  // The rotation went on after a hold ended.
  bool resumed = false;
  // The remedy for the foreground lock was sent: at most once per tick.
  bool remedySent = false;
};

class RotationStep {
 public:
  // useHold null: the rotation is never held for use. processes null: nobody's rights are
  // compared.
  RotationStep(WindowSystem& system, CheckableList& windowList, RotationHost& host,
               IdleNotice& idleNotice, UseHold* useHold = nullptr,
               ProcessQueries* processes = nullptr)
      : system_(system),
        windowList_(windowList),
        host_(host),
        idleNotice_(idleNotice),
        useHold_(useHold),
        processes_(processes) {}

  // The timer's handler; Begin Rotation also calls it once directly. A checked window that is
  // not responding, or that has closed, is passed over for the next one. A refused switch is the
  // foreground's, not the window's: the tick sends the remedy once, and when that is refused too
  // it stops there. The next interval is the display time of the rule of the window brought
  // forward, else the main one. Input since the last switch holds the rotation while the use
  // hold is on.
  StepOutcome TimerExpire();

  // "Pause Rotation": the window in front stays until Resume.
  StepOutcome Pause();
  // Ends the user's pause and a hold for use: the next window comes at once, unless the session
  // still waits.
  StepOutcome Resume();
  // The next window at once, held or not (a pause stays), with its interval from now.
  StepOutcome Next();
  // The use check, about once a second while rotating: after the resume seconds without input
  // the rotation goes on with the next window.
  StepOutcome CheckUse();
  // The session was locked or disconnected (waiting), or can be seen again.
  StepOutcome SessionWaiting(bool waiting);
  // A hold that something outside the rotation begins and ends; the rotation goes on with the
  // next window once no reason is left. "Next Window" chosen while a window of ours was open
  // has shown that window already: its end then shows no other.
  StepOutcome SetHeld(HoldReason reason, bool held);
  // Only records a hold from outside, for a caller that rotates otherwise (each monitor on its
  // own) and moves on itself when it ends.
  void MarkHeld(HoldReason reason, bool held) { holds_.Set(reason, held); }
  // The main window is back: the user's pause and the hold for use end; holds from outside stay.
  void Stop();

  bool Paused() const { return holds_.Has(HoldReason::User); }
  bool HeldInUse() const { return holds_.Has(HoldReason::InUse); }
  bool Held() const { return holds_.Any(); }
  bool HeldFor(HoldReason reason) const { return holds_.Has(reason); }
  HoldReasons Holds() const { return holds_; }

  std::int32_t RotationIndex() const { return rotationIndex_; }
  WindowHandle LastShownWindow() const { return lastShownWindow_; }

 private:
  WindowSystem& system_;
  CheckableList& windowList_;
  RotationHost& host_;
  IdleNotice& idleNotice_;
  UseHold* useHold_;
  ProcessQueries* processes_;
  // Refreshes the list; false when the main window is shown and the rotation does nothing.
  bool RefreshInTray();
  // The next window, with the timer restarted for its interval.
  StepOutcome ShowNext(StepOutcome outcome);
  void ChooseNext(StepOutcome& outcome);
  StepOutcome ResumeIfFree();

  // The last tick found the main window in the tray.
  bool rotating_ = false;
  HoldReasons holds_;
  std::int32_t rotationIndex_ = -1;
  WindowHandle lastShownWindow_ = 0;
  // Next ran while a window of ours held the rotation.
  bool movedOnWhileOwnWindow_ = false;
  // The window of ours opened while rotating in the tray.
  bool ownWindowWhileRotating_ = false;
};

}  // namespace gyrandel
