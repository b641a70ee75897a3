#include "core/window_placement.h"

#include <algorithm>
#include <string>

namespace gyrandel {

namespace {

const MonitorArea* FindMonitor(const std::vector<MonitorArea>& monitors, MonitorNumber number) {
  for (const MonitorArea& area : monitors) {
    if (area.number == number) return &area;
  }
  return nullptr;
}

// The rectangle at the same place relative to the work area of `to` as it has to that of
// `from`, pushed inside where it sticks out; the whole monitor when it does not fit.
ScreenRect Relocated(const ScreenRect& rect, const MonitorArea* from, const MonitorArea& to) {
  const int width = rect.Width();
  const int height = rect.Height();
  const ScreenRect& work = to.work;
  if (width > work.Width() || height > work.Height()) return to.monitor;
  const int dx = from != nullptr ? rect.left - from->work.left : 0;
  const int dy = from != nullptr ? rect.top - from->work.top : 0;
  const int left = std::clamp(work.left + dx, work.left, work.right - width);
  const int top = std::clamp(work.top + dy, work.top, work.bottom - height);
  return {left, top, left + width, top + height};
}

}  // namespace

PlacementPlan PlanPlacement(const PlacementRule& rule, const WindowPlacement& window,
                            MonitorNumber current, const std::vector<MonitorArea>& monitors) {
  PlacementPlan plan;
  const MonitorArea* here = FindMonitor(monitors, current);
  const MonitorArea* target = nullptr;
  if (rule.monitor) {
    target = FindMonitor(monitors, *rule.monitor);
    plan.missingMonitor = target == nullptr;
  }
  const bool moving = target != nullptr && target != here;
  const bool shownOtherwise = window.minimized || window.maximized;
  const ScreenRect& restored = shownOtherwise ? window.normal : window.rect;

  switch (rule.show) {
    case ShowAs::FillMonitor: {
      const MonitorArea* destination = moving ? target : here;
      if (destination == nullptr) break;
      plan.restore = shownOtherwise;
      plan.moveTo = destination->monitor;
      break;
    }
    case ShowAs::Maximized:
      if (moving) {
        plan.restore = shownOtherwise;
        plan.moveTo = Relocated(restored, here, *target);
      }
      plan.maximize = true;
      break;
    case ShowAs::AsItIs:
      if (moving) {
        plan.restore = shownOtherwise;
        plan.moveTo = Relocated(restored, here, *target);
        plan.maximize = window.maximized;
      }
      break;
  }
  return plan;
}

PlacementPlan WindowPlacer::Place(WindowHandle window, const PlacementRule& rule) {
  if (!rule.Places()) return {};
  const std::optional<WindowPlacement> placement = system_.GetWindowPlacement(window);
  if (!placement) return {};
  const PlacementPlan plan =
      PlanPlacement(rule, *placement, system_.MonitorOfWindow(window), system_.EnumMonitors());
  if (plan.missingMonitor && log_ != nullptr && reported_.insert(*rule.monitor).second) {
    log_->Record("no such monitor", std::to_string(*rule.monitor));
  }
  // Each call only posts to the window's thread, which carries them out in this order.
  if (plan.restore) system_.ShowWindow(window, ShowCommand::Restore);
  if (plan.moveTo) system_.MoveWindowAsync(window, *plan.moveTo);
  if (plan.maximize) system_.ShowWindow(window, ShowCommand::Maximize);
  return plan;
}

void PlacingWindowSystem::ShowWindow(WindowHandle window, ShowCommand command) {
  if (command != ShowCommand::Maximize && ruleOf_) {
    const PlacementRule rule = ruleOf_(window);
    if (rule.Places() && placer_.Place(window, rule).maximize) return;
  }
  Inner().ShowWindow(window, command);
}

}  // namespace gyrandel
