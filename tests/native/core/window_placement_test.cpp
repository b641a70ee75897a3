#include "core/window_placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/checkable_list.h"
#include "core/monitor_rotation.h"
#include "core/rotation_step.h"

#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_event_log.h"
#include "tests/fakes/fake_rotation.h"

namespace gyrandel {
namespace {

using fakes::DesktopCall;
using fakes::FakeDesktop;
using fakes::FakeWindow;

// Monitor 1 with a taskbar at the bottom; monitor 2 to its right, smaller, with a bar on top.
const std::vector<MonitorArea> kMonitors = {
    {1, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
    {2, {1920, 0, 3200, 1024}, {1920, 40, 3200, 1024}},
};

WindowPlacement Normal(ScreenRect rect) {
  WindowPlacement placement;
  placement.rect = rect;
  placement.normal = rect;
  return placement;
}

WindowPlacement Maximized(ScreenRect normal) {
  WindowPlacement placement;
  placement.rect = {-8, -8, 1928, 1048};
  placement.normal = normal;
  placement.maximized = true;
  return placement;
}

WindowPlacement Minimized(ScreenRect normal) {
  WindowPlacement placement;
  placement.rect = {-32000, -32000, -31840, -31972};
  placement.normal = normal;
  placement.minimized = true;
  return placement;
}

struct PlanCase {
  const char* name;
  PlacementRule rule;
  WindowPlacement window;
  MonitorNumber current;
  bool restore;
  std::optional<ScreenRect> moveTo;
  bool maximize;
  bool missing;
  friend void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }
};

class PlanPlacementTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanPlacementTest, Plan) {
  const PlanCase& c = GetParam();
  const PlacementPlan plan = PlanPlacement(c.rule, c.window, c.current, kMonitors);
  EXPECT_EQ(plan.restore, c.restore);
  EXPECT_EQ(plan.moveTo, c.moveTo);
  EXPECT_EQ(plan.maximize, c.maximize);
  EXPECT_EQ(plan.missingMonitor, c.missing);
}

const ScreenRect kSmall = {100, 200, 900, 800};  // 800 x 600 on monitor 1
const ScreenRect kWide = {100, 100, 1500, 1000};  // 1400 x 900: not within monitor 2's work area

INSTANTIATE_TEST_SUITE_P(
    Placement, PlanPlacementTest,
    testing::Values(
        PlanCase{"AsItIsChangesNothing", {}, Normal(kSmall), 1, false, std::nullopt, false, false},
        PlanCase{"MaximizedWhereItIs", {ShowAs::Maximized, {}}, Normal(kSmall), 1, false,
                 std::nullopt, true, false},
        PlanCase{"FillCoversTheWholeMonitor", {ShowAs::FillMonitor, {}}, Normal(kSmall), 1,
                 false, ScreenRect{0, 0, 1920, 1080}, false, false},
        PlanCase{"FillRestoresAMaximizedWindowFirst", {ShowAs::FillMonitor, {}},
                 Maximized(kSmall), 1, true, ScreenRect{0, 0, 1920, 1080}, false, false},
        PlanCase{"FillRestoresAMinimizedWindowFirst", {ShowAs::FillMonitor, {}},
                 Minimized(kSmall), 1, true, ScreenRect{0, 0, 1920, 1080}, false, false},
        PlanCase{"FillOnTheRulesMonitor", {ShowAs::FillMonitor, 2}, Normal(kSmall), 1, false,
                 ScreenRect{1920, 0, 3200, 1024}, false, false},
        // Same place relative to the work area: 100 right of its left, 200 below its top.
        PlanCase{"MonitorKeepsSizeAndPlace", {ShowAs::AsItIs, 2}, Normal(kSmall), 1, false,
                 ScreenRect{2020, 240, 2820, 840}, false, false},
        PlanCase{"MonitorPushesInsideWhereItSticksOut",
                 {ShowAs::AsItIs, 2},
                 Normal({1000, 500, 1800, 1000}),
                 1,
                 false,
                 ScreenRect{2400, 524, 3200, 1024},
                 false,
                 false},
        PlanCase{"MonitorFillsWhereItDoesNotFit", {ShowAs::AsItIs, 2}, Normal(kWide), 1, false,
                 ScreenRect{1920, 0, 3200, 1024}, false, false},
        PlanCase{"MonitorItIsOnAlready", {ShowAs::AsItIs, 1}, Normal(kSmall), 1, false,
                 std::nullopt, false, false},
        PlanCase{"MaximizedWindowMovesRestoredAndIsMaximizedAgain", {ShowAs::AsItIs, 2},
                 Maximized(kSmall), 1, true, ScreenRect{2020, 240, 2820, 840}, true, false},
        PlanCase{"MaximizedOnTheRulesMonitor", {ShowAs::Maximized, 2}, Normal(kSmall), 1, false,
                 ScreenRect{2020, 240, 2820, 840}, true, false},
        PlanCase{"MissingMonitorLeavesTheWindow", {ShowAs::AsItIs, 7}, Normal(kSmall), 1, false,
                 std::nullopt, false, true},
        PlanCase{"MissingMonitorStillMaximizes", {ShowAs::Maximized, 7}, Normal(kSmall), 1,
                 false, std::nullopt, true, true},
        PlanCase{"FillOnAnUnknownMonitorDoesNothing", {ShowAs::FillMonitor, {}}, Normal(kSmall),
                 0, false, std::nullopt, false, false}));

class WindowPlacerTest : public testing::Test {
 protected:
  void SetUp() override {
    desktop.monitors = kMonitors;
    FakeWindow w{10, "Class", "Title"};
    w.monitor = 1;
    w.rect = kSmall;
    w.normal = kSmall;
    desktop.Add(w);
  }
  FakeDesktop desktop;
  fakes::FakeEventLog log;
  WindowPlacer placer{desktop, &log};
};

TEST_F(WindowPlacerTest, RuleThatDoesNotPlaceReachesNothing) {
  placer.Place(10, {});
  EXPECT_TRUE(desktop.calls.empty());
}

TEST_F(WindowPlacerTest, CallsInOrderRestoreMoveMaximize) {
  desktop.Window(10).maximized = true;
  desktop.Window(10).rect = {-8, -8, 1928, 1048};
  placer.Place(10, {ShowAs::AsItIs, 2});
  EXPECT_EQ(desktop.calls, (std::vector<DesktopCall>{
                               DesktopCall::Show(10, ShowCommand::Restore),
                               DesktopCall::Move(10, {2020, 240, 2820, 840}),
                               DesktopCall::Show(10, ShowCommand::Maximize),
                           }));
  EXPECT_EQ(desktop.Window(10).monitor, 2);
  EXPECT_TRUE(desktop.Window(10).maximized);
  EXPECT_EQ(desktop.Window(10).rect, kMonitors[1].work);
}

TEST_F(WindowPlacerTest, MissingMonitorIsLoggedOncePerNumber) {
  placer.Place(10, {ShowAs::AsItIs, 4});
  placer.Place(10, {ShowAs::AsItIs, 4});
  placer.Place(10, {ShowAs::FillMonitor, 5});
  EXPECT_EQ(log.events, (std::vector<fakes::LoggedEvent>{{"no such monitor", "4"},
                                                         {"no such monitor", "5"}}));
  // The fill still happened, on the window's own monitor; the missing number moved nothing.
  EXPECT_EQ(desktop.calls, (std::vector<DesktopCall>{DesktopCall::Move(10, {0, 0, 1920, 1080})}));
}

TEST_F(WindowPlacerTest, ClosedWindowIsLeftAlone) {
  desktop.Remove(10);
  EXPECT_TRUE(placer.Place(10, {ShowAs::FillMonitor, {}}).Empty());
  EXPECT_TRUE(desktop.calls.empty());
}

// Either rotation, shown through the placing system: the window is placed before its show, a
// window the rule maximized is not restored again by the show, and the rest pass unchanged.
TEST_F(WindowPlacerTest, RotationsPlaceThroughThePlacingSystem) {
  desktop.Window(10).iconic = true;
  FakeWindow other{20, "Class", "Other"};
  other.monitor = 1;
  desktop.Add(other);
  PlacingWindowSystem placing(desktop, [](WindowHandle w) {
    return w == 10 ? PlacementRule{ShowAs::Maximized, {}} : PlacementRule{};
  });
  // The minimized window is let forward before it is shown (maximized, as its rule says).
  const std::vector<DesktopCall> expected = {
      DesktopCall::AskHung(10), DesktopCall::Foreground(10),
      DesktopCall::Show(10, ShowCommand::Maximize), DesktopCall::AskHung(20),
      DesktopCall::Show(20, ShowCommand::Show), DesktopCall::Foreground(20)};

  fakes::FakeIdleNotice idle(900);
  MonitorRotation perMonitor(placing, idle);
  const std::vector<MonitorRow> rows = {{10, true, 1, {}}, {20, true, 1, {}}};
  perMonitor.Begin(0, rows);
  perMonitor.Tick(5000, rows);
  EXPECT_EQ(desktop.calls, expected);
  EXPECT_TRUE(desktop.Window(10).maximized);

  desktop.calls.clear();
  desktop.Window(10).iconic = true;
  desktop.Window(10).maximized = false;
  desktop.foreground = 20;
  InMemoryCheckableList list;
  list.Append("", {"10", "Class", "Title"}, true, 0);
  list.Append("", {"20", "Class", "Other"}, true, 0);
  fakes::FakeRotationHost host;
  RotationStep single(placing, list, host, idle);
  single.TimerExpire();
  desktop.foreground = 10;
  single.TimerExpire();
  EXPECT_EQ(desktop.calls, expected);
}

// A decorator that changes nothing about monitors still answers with the inner system's.
TEST_F(WindowPlacerTest, DecoratorsForwardMonitorsAndMoves) {
  desktop.cursor = ScreenPoint{2000, 10};
  ForwardingWindowSystem forwarding(desktop);
  EXPECT_EQ(forwarding.EnumMonitors(), kMonitors);
  EXPECT_EQ(forwarding.MonitorOfWindow(10), 1);
  EXPECT_EQ(forwarding.GetCursorPos(), desktop.cursor);
  ASSERT_TRUE(forwarding.GetWindowPlacement(10).has_value());
  EXPECT_EQ(forwarding.GetWindowPlacement(10)->rect, kSmall);
  EXPECT_TRUE(forwarding.MoveWindowAsync(10, {2000, 100, 2400, 400}));
  EXPECT_EQ(desktop.Window(10).monitor, 2);
}

}  // namespace
}  // namespace gyrandel
