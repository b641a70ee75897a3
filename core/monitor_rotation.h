#pragma once
// "Rotate Each Monitor On Its Own": every monitor rotates through the checked windows that lie
// on it, in list order, with its own place, its own last window and its own interval. Input
// holds only the monitor it was meant for. Times are GetTickCount milliseconds handed in by the
// caller and compared modulo 2^32; the module never reads a clock.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/checkable_list.h"
#include "core/rotation_step.h"
#include "core/window_system.h"

namespace gyrandel {

// A row of the rotation list as this rotation takes it, in list order.
struct MonitorRow {
  WindowHandle window = 0;
  bool checked = false;
  MonitorNumber monitor = 0;   // where the window lies now; asked only of checked rows
  std::optional<int> seconds;  // its rule's display time; none: the main seconds
};

// The rows of the list: the monitor is asked of the system for checked rows only. A row whose
// handle text is no handle takes no part. secondsOf may be empty.
std::vector<MonitorRow> MonitorRowsOf(
    const CheckableList& list, WindowSystem& system,
    const std::function<std::optional<int>(WindowHandle)>& secondsOf);

// What one monitor did in a call.
struct MonitorStep {
  MonitorNumber monitor = 0;
  StepAction action = StepAction::Nothing;
  WindowHandle window = 0;  // for WindowShown
  bool altEscapeFirst = false;
  std::vector<PassedOverWindow> passedOver;
  std::optional<HoldReason> holdBegun;
  bool resumed = false;
};

struct MonitorTick {
  std::vector<MonitorStep> steps;  // in the order the monitors acted
  bool idleNoticeShown = false;    // no monitor has a checked window
  // Milliseconds from now until the next monitor is due: when the caller's timer fires next.
  std::uint32_t nextInMs = 0;
};

// Input within this many ms after one of our own switches or keys is ours (as kOwnInputMs).
inline constexpr std::uint32_t kOwnMonitorInputMs = 100;
// A monitor due this soon is taken with the tick at hand instead of a tick of its own.
inline constexpr std::uint32_t kDueSlackMs = 50;

class MonitorRotation {
 public:
  MonitorRotation(WindowSystem& system, IdleNotice& idleNotice)
      : system_(system), idleNotice_(idleNotice) {}

  void SetMainSeconds(int seconds) { mainSeconds_ = seconds > 0 ? seconds : 1; }
  // "Pause While The Computer Is In Use": 1..3600 turns it on, anything else off.
  void SetUseHoldSeconds(int seconds);

  // The rotation begins (the main window went to the tray): every monitor moves on at once, and
  // what the user did to start it is not use.
  MonitorTick Begin(std::uint32_t now, const std::vector<MonitorRow>& rows);
  // The timer's handler: each monitor whose time has come and that is not held moves on. A
  // monitor used since its last switch is held instead.
  MonitorTick Tick(std::uint32_t now, const std::vector<MonitorRow>& rows);
  // "Next Window": every monitor moves on at once; holds for use end, a pause stays.
  MonitorTick Next(std::uint32_t now, const std::vector<MonitorRow>& rows);
  // "Pause Rotation" holds every monitor.
  MonitorTick Pause();
  // Every hold ends and every monitor moves on at once.
  MonitorTick Resume(std::uint32_t now, const std::vector<MonitorRow>& rows);
  // About once a second: reads the last input and tells it to the monitor it was meant for; a
  // monitor held for use that has been quiet for the resume seconds moves on.
  MonitorTick CheckUse(std::uint32_t now, const std::vector<MonitorRow>& rows);
  // The main window is back: every hold ends; each monitor keeps its place.
  void Stop();

  // Input meant for a monitor at `tick` (mouse: the monitor under the pointer; keyboard: the
  // monitor of the window with the keyboard). CheckUse finds this itself.
  void Used(MonitorNumber monitor, std::uint32_t tick);

  bool Paused() const { return paused_; }
  // Monitors held for use, in number order.
  std::vector<MonitorNumber> HeldInUse() const;
  WindowHandle LastShownOn(MonitorNumber monitor) const;

 private:
  struct MonitorState {
    WindowHandle at = 0;  // the window of the place; its row when it is gone
    int atRow = -1;
    WindowHandle lastShown = 0;
    std::uint32_t dueAt = 0;
    std::uint32_t switchedAt = 0;
    bool active = false;  // it had a checked window at the last look
    bool heldInUse = false;
    bool resumeNow = false;
    bool usedSinceSwitch = false;
    std::uint32_t lastUse = 0;
  };
  // Which monitors act: those whose time has come, all, or those that just ended a hold for use.
  enum class Due { Scheduled, Now, Resumed };

  MonitorTick Run(std::uint32_t now, const std::vector<MonitorRow>& rows, Due due, bool resumed);
  void Act(MonitorState& state, int eligible, MonitorNumber monitor, std::uint32_t now,
           const std::vector<MonitorRow>& rows, bool foregroundUnlisted, MonitorStep& step);
  std::uint32_t NextIn(std::uint32_t now) const;
  void SampleInput();
  bool OwnInput(std::uint32_t inputTick) const;

  WindowSystem& system_;
  IdleNotice& idleNotice_;
  int mainSeconds_ = 5;
  int useHoldSeconds_ = 0;
  bool paused_ = false;
  std::map<MonitorNumber, MonitorState> monitors_;
  // The last input seen by CheckUse, the pointer then, and when we last acted ourselves.
  bool inputSampled_ = false;
  std::uint32_t lastInput_ = 0;
  std::optional<ScreenPoint> lastCursor_;
  bool acted_ = false;
  std::uint32_t actedAt_ = 0;
};

// The monitor that holds the point, else the nearest; 0 when there are none.
MonitorNumber MonitorAt(ScreenPoint point, const std::vector<MonitorArea>& monitors);

// Which monitor input was meant for: a pointer that moved since the last look was the mouse,
// else it was the keyboard.
MonitorNumber MonitorOfInput(const std::optional<ScreenPoint>& cursorBefore,
                             const std::optional<ScreenPoint>& cursorNow,
                             MonitorNumber underPointer, MonitorNumber ofKeyboard);

// The tray tip while monitors are held for use: "Gyrandel - paused while in use on monitor 2",
// "... on monitors 1 and 3", "... on monitors 1, 2 and 3"; without known numbers the tip of a
// single rotation, "Gyrandel - paused while in use". Empty when none is held.
std::string HeldInUseTip(const std::vector<MonitorNumber>& held);

}  // namespace gyrandel
