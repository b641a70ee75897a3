#pragma once
// Where a rule puts its window when its turn comes: "Show As" ("As It Is", "Maximized", "Fill The
// Monitor") and "Monitor" (the number Windows gives it in the display settings). The decision is
// plain arithmetic on rectangles; WindowPlacer carries it out through the window system, with
// moves that never wait on the window's thread.
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "core/event_log.h"
#include "core/forwarding_window_system.h"
#include "core/window_system.h"

namespace gyrandel {

enum class ShowAs { AsItIs, Maximized, FillMonitor };

struct PlacementRule {
  ShowAs show = ShowAs::AsItIs;
  std::optional<MonitorNumber> monitor;  // none: where the window is
  bool Places() const { return show != ShowAs::AsItIs || monitor.has_value(); }
};

// What to do, in this order: restore, move and size, maximize.
struct PlacementPlan {
  bool restore = false;
  std::optional<ScreenRect> moveTo;
  bool maximize = false;
  // The rule names a monitor that does not exist: the window stays on its own.
  bool missingMonitor = false;
  bool Empty() const { return !restore && !moveTo && !maximize; }
};

// window: where it is; current: the monitor it lies on (0: unknown).
// - "Fill The Monitor": restored if minimized or maximized, then moved and sized to the whole
//   monitor (its styles stay as they are).
// - "Maximized": maximized where it is; first moved to the rule's monitor if that is another.
// - "Monitor" N alone: moved there keeping its restored size and its place relative to the work
//   area where it fits, else sized to the whole of that monitor; a maximized window is
//   maximized again there.
PlacementPlan PlanPlacement(const PlacementRule& rule, const WindowPlacement& window,
                            MonitorNumber current, const std::vector<MonitorArea>& monitors);

// Carries plans out, and reports each missing monitor number to the log once.
class WindowPlacer {
 public:
  explicit WindowPlacer(WindowSystem& system, EventLog* log = nullptr)
      : system_(system), log_(log) {}

  // Nothing at all reaches the system for a rule that does not place. The caller has asked
  // whether the window responds; the move itself refuses a hung window. Returns the plan.
  PlacementPlan Place(WindowHandle window, const PlacementRule& rule);

 private:
  WindowSystem& system_;
  EventLog* log_;
  std::set<MonitorNumber> reported_;
};

// The window system a rotation shows windows through: a window whose rule places it is put in
// its place as it is shown, before it is brought forward. Placing first keeps the rotation's
// question whether it responds the last thing before the move; a rule's maximize takes the
// place of the show, which as a restore would undo it.
class PlacingWindowSystem final : public ForwardingWindowSystem {
 public:
  using RuleOf = std::function<PlacementRule(WindowHandle)>;
  PlacingWindowSystem(WindowSystem& inner, RuleOf ruleOf, EventLog* log = nullptr)
      : ForwardingWindowSystem(inner), ruleOf_(std::move(ruleOf)), placer_(inner, log) {}

  void ShowWindow(WindowHandle window, ShowCommand command) override;

 private:
  RuleOf ruleOf_;
  WindowPlacer placer_;
};

}  // namespace gyrandel
