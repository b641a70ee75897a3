#include "core/monitor_rotation.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/rotation_list.h"
#include "core/rotation_step.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_rotation.h"

namespace gyrandel {
namespace {

using fakes::AltEscapeCalls;
using fakes::DesktopCall;
using fakes::FakeDesktop;
using fakes::FakeIdleNotice;
using fakes::FakeRotationHost;
using fakes::FakeWindow;

constexpr WindowHandle kIdle = 900;

const std::vector<MonitorArea> kThreeMonitors = {
    {1, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
    {2, {1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}},
    {3, {-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}},
};

// A desktop of windows in list order, each on its monitor, and the rotation over them.
class MonitorRotationTest : public testing::Test {
 protected:
  void SetUp() override {
    desktop.idleNotice = kIdle;
    desktop.monitors = kThreeMonitors;
    rotation.SetMainSeconds(5);
  }

  void Add(WindowHandle window, MonitorNumber monitor, bool checked = true,
           std::optional<int> seconds = std::nullopt) {
    FakeWindow w{window, "Class", "Title"};
    w.monitor = monitor;
    desktop.Add(w);
    list.Append("", {HandleText(window), "Class", "Title"}, checked, 0);
    if (seconds) ruleSeconds[window] = *seconds;
  }

  void Close(WindowHandle window) {
    desktop.Remove(window);
    list.Delete(FindWindowRow(list, window));
  }

  std::vector<MonitorRow> Rows() {
    return MonitorRowsOf(list, desktop, [this](WindowHandle w) -> std::optional<int> {
      const auto found = ruleSeconds.find(w);
      if (found == ruleSeconds.end()) return std::nullopt;
      return found->second;
    });
  }

  // What each monitor brought forward.
  static std::map<MonitorNumber, WindowHandle> Shown(const MonitorTick& tick) {
    std::map<MonitorNumber, WindowHandle> shown;
    for (const MonitorStep& step : tick.steps) {
      if (step.action == StepAction::WindowShown) shown[step.monitor] = step.window;
    }
    return shown;
  }

  MonitorTick TickAt(std::uint32_t ms) {
    desktop.tickCount = ms;
    return rotation.Tick(ms, Rows());
  }

  FakeDesktop desktop;
  InMemoryCheckableList list;
  std::map<WindowHandle, int> ruleSeconds;
  FakeIdleNotice idle{kIdle};
  MonitorRotation rotation{desktop, idle};
};

using Shows = std::map<MonitorNumber, WindowHandle>;

TEST_F(MonitorRotationTest, TwoMonitorsEachGoThroughTheirOwnWindowsInListOrder) {
  Add(11, 1);
  Add(21, 2);
  Add(12, 1);
  Add(22, 2);
  Add(13, 1);
  EXPECT_EQ(Shown(rotation.Begin(0, Rows())), (Shows{{1, 11}, {2, 21}}));
  EXPECT_EQ(Shown(TickAt(5000)), (Shows{{1, 12}, {2, 22}}));
  EXPECT_EQ(Shown(TickAt(10000)), (Shows{{1, 13}, {2, 21}}));
  EXPECT_EQ(Shown(TickAt(15000)), (Shows{{1, 11}, {2, 22}}));
  EXPECT_EQ(rotation.LastShownOn(1), 11u);
  EXPECT_EQ(rotation.LastShownOn(2), 22u);
}

TEST_F(MonitorRotationTest, MonitorWithoutCheckedWindowIsLeftAsItIs) {
  Add(11, 1);
  Add(12, 1);
  Add(21, 2, false);
  rotation.Begin(0, Rows());
  desktop.calls.clear();
  const MonitorTick tick = TickAt(5000);
  EXPECT_EQ(Shown(tick), (Shows{{1, 12}}));
  ASSERT_EQ(tick.steps.size(), 1u);
  EXPECT_EQ(desktop.calls, (std::vector<DesktopCall>{DesktopCall::AskHung(12),
                                                     DesktopCall::Show(12, ShowCommand::Show),
                                                     DesktopCall::Foreground(12)}));
  EXPECT_FALSE(tick.idleNoticeShown);
}

// Each monitor moves on at its own interval: the seconds of the rule of the window it showed.
TEST_F(MonitorRotationTest, RuleSecondsApplyToTheirMonitorOnly) {
  Add(11, 1, true, 2);
  Add(12, 1);
  Add(21, 2);
  Add(22, 2, true, 12);
  MonitorTick tick = rotation.Begin(0, Rows());
  EXPECT_EQ(Shown(tick), (Shows{{1, 11}, {2, 21}}));
  EXPECT_EQ(tick.nextInMs, 2000u);  // monitor 1 after 11's own 2 s; monitor 2 after 5 s

  tick = TickAt(2000);
  EXPECT_EQ(Shown(tick), (Shows{{1, 12}}));
  EXPECT_EQ(tick.nextInMs, 3000u);  // monitor 2 at 5 s
  tick = TickAt(5000);
  EXPECT_EQ(Shown(tick), (Shows{{2, 22}}));
  EXPECT_EQ(tick.nextInMs, 2000u);  // monitor 1 at 7 s; monitor 2 now waits 12 s
  tick = TickAt(7000);
  EXPECT_EQ(Shown(tick), (Shows{{1, 11}}));
  EXPECT_EQ(tick.nextInMs, 2000u);
  EXPECT_EQ(Shown(TickAt(9000)), (Shows{{1, 12}}));
  EXPECT_EQ(Shown(TickAt(14000)), (Shows{{1, 11}}));
  EXPECT_EQ(Shown(TickAt(17000)), (Shows{{1, 12}, {2, 21}}));
}

// A timer that fires a little early does not leave a monitor for a tick of its own.
TEST_F(MonitorRotationTest, MonitorDueWithinTheSlackMovesWithTheTick) {
  Add(11, 1);
  Add(12, 1);
  Add(21, 2);
  Add(22, 2);
  rotation.Begin(0, Rows());
  EXPECT_EQ(Shown(TickAt(5000 - kDueSlackMs)), (Shows{{1, 12}, {2, 22}}));
  EXPECT_TRUE(Shown(TickAt(5000)).empty());
}

// GetTickCount wraps after 49.7 days; the intervals run across it.
TEST_F(MonitorRotationTest, IntervalsRunAcrossTheClocksWrap) {
  Add(11, 1);
  Add(12, 1);
  Add(21, 2, true, 8);
  Add(22, 2);
  const std::uint32_t start = 0xFFFFFFFFu - 2000;
  rotation.Begin(start, Rows());
  MonitorTick tick = TickAt(start + 5000);  // past the wrap
  EXPECT_EQ(Shown(tick), (Shows{{1, 12}}));
  EXPECT_EQ(tick.nextInMs, 3000u);
  EXPECT_EQ(Shown(TickAt(start + 8000)), (Shows{{2, 22}}));
}

TEST_F(MonitorRotationTest, RowWhoseHandleTextIsNoHandleTakesNoPart) {
  Add(11, 1);
  list.Append("", {"not a handle", "Class", "Title"}, true, 0);
  Add(12, 1);
  const std::vector<MonitorRow> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FALSE(rows[1].checked);
  rotation.Begin(0, rows);
  EXPECT_EQ(Shown(TickAt(5000)), (Shows{{1, 12}}));
  EXPECT_EQ(Shown(TickAt(10000)), (Shows{{1, 11}}));
}

TEST_F(MonitorRotationTest, ThreeMonitorsAndAWindowMovingBetweenThem) {
  Add(11, 1);
  Add(12, 1);
  Add(21, 2);
  Add(22, 2);
  Add(31, 3);
  Add(32, 3);
  EXPECT_EQ(Shown(rotation.Begin(0, Rows())), (Shows{{1, 11}, {2, 21}, {3, 31}}));
  // 12 is dragged to monitor 3: it leaves monitor 1's rotation and joins 3's at its next tick,
  // in list order (before 31 and 32).
  desktop.Window(12).monitor = 3;
  MonitorTick tick = TickAt(5000);
  EXPECT_EQ(Shown(tick), (Shows{{1, 11}, {2, 22}, {3, 32}}));
  // Monitor 1 has one window left, shown again: nothing else can take its place.
  EXPECT_EQ(Shown(TickAt(10000)), (Shows{{1, 11}, {2, 21}, {3, 12}}));
  EXPECT_EQ(Shown(TickAt(15000)), (Shows{{1, 11}, {2, 22}, {3, 31}}));
}

TEST_F(MonitorRotationTest, MonitorRemovedTheOthersKeepTheirPlace) {
  Add(11, 1);
  Add(21, 2);
  Add(31, 3);
  Add(12, 1);
  Add(22, 2);
  Add(32, 3);
  Add(13, 1);
  rotation.Begin(0, Rows());
  EXPECT_EQ(Shown(TickAt(5000)), (Shows{{1, 12}, {2, 22}, {3, 32}}));
  // Monitor 3 is unplugged: Windows puts its windows on monitor 1.
  desktop.monitors.pop_back();
  desktop.Window(31).monitor = 1;
  desktop.Window(32).monitor = 1;
  // Monitor 1 goes on after 12 in list order, now through 31 and 32 as well; 2 goes on as before.
  EXPECT_EQ(Shown(TickAt(10000)), (Shows{{1, 32}, {2, 21}}));
  EXPECT_EQ(Shown(TickAt(15000)), (Shows{{1, 13}, {2, 22}}));
  EXPECT_EQ(Shown(TickAt(20000)), (Shows{{1, 11}, {2, 21}}));
  // Plugged in again, monitor 3 starts at once with the windows moved back to it.
  desktop.Window(31).monitor = 3;
  const MonitorTick tick = TickAt(25000);
  EXPECT_EQ(Shown(tick), (Shows{{1, 12}, {2, 22}, {3, 31}}));
}

TEST_F(MonitorRotationTest, ClosedWindowLeavesItsMonitorsPlaceWhereItWas) {
  Add(11, 1);
  Add(12, 1);
  Add(13, 1);
  Add(21, 2);
  rotation.Begin(0, Rows());
  EXPECT_EQ(Shown(TickAt(5000)), (Shows{{1, 12}, {2, 21}}));
  Close(12);
  EXPECT_EQ(Shown(TickAt(10000)), (Shows{{1, 13}, {2, 21}}));
}

// The repeat rule, per monitor: the window shown last on a monitor is not shown there twice
// running while that monitor has another; the window in front goes back instead.
TEST_F(MonitorRotationTest, RepeatRuleHoldsPerMonitor) {
  Add(11, 1);
  Add(12, 1);
  Add(21, 2);
  Add(22, 2);
  rotation.Begin(0, Rows());  // 1: 11, 2: 21 (in front at the end)
  // Someone brings 12 forward on monitor 1: it is monitor 1's place, so 11 would come next, the
  // window monitor 1 showed last.
  desktop.foreground = 12;
  desktop.calls.clear();
  const MonitorTick tick = TickAt(5000);
  ASSERT_EQ(tick.steps.size(), 2u);
  EXPECT_EQ(tick.steps[0].monitor, 1);  // the monitor of the window in front goes first
  EXPECT_EQ(tick.steps[0].action, StepAction::AltEscapePressed);
  EXPECT_EQ(tick.steps[1].monitor, 2);
  EXPECT_EQ(tick.steps[1].window, 22u);
  std::vector<DesktopCall> expected = {DesktopCall::AskHung(11)};
  for (const DesktopCall& call : AltEscapeCalls()) expected.push_back(call);
  expected.push_back(DesktopCall::AskHung(22));
  expected.push_back(DesktopCall::Show(22, ShowCommand::Show));
  expected.push_back(DesktopCall::Foreground(22));
  EXPECT_EQ(desktop.calls, expected);
  // Monitor 2's last window was not monitor 1's: each keeps its own.
  EXPECT_EQ(rotation.LastShownOn(1), kPressAltEscape);
  EXPECT_EQ(rotation.LastShownOn(2), 22u);
}

TEST_F(MonitorRotationTest, OnlyWindowOfAMonitorIsShownAgain) {
  Add(11, 1);
  Add(21, 2);
  Add(22, 2);
  rotation.Begin(0, Rows());
  EXPECT_EQ(Shown(TickAt(5000)), (Shows{{1, 11}, {2, 22}}));
}

TEST_F(MonitorRotationTest, HungWindowsArePassedOverAndARefusalEndsItsMonitorsTurn) {
  Add(11, 1);
  Add(12, 1);
  Add(13, 1);
  Add(21, 2);
  Add(22, 2);
  rotation.Begin(0, Rows());
  desktop.Window(12).hung = true;
  desktop.Window(22).refusesForeground = true;
  const MonitorTick tick = TickAt(5000);
  // The refusal is the foreground's: 21 would be refused too, so it is not tried.
  EXPECT_EQ(Shown(tick), (Shows{{1, 13}}));
  for (const MonitorStep& step : tick.steps) {
    if (step.monitor == 1) {
      EXPECT_EQ(step.passedOver,
                (std::vector<PassedOverWindow>{{12, PassOverReason::NotResponding}}));
    } else {
      EXPECT_EQ(step.action, StepAction::AllPassedOver);
      EXPECT_EQ(step.passedOver,
                (std::vector<PassedOverWindow>{{22, PassOverReason::DidNotComeForward}}));
    }
  }
  // Nothing reached the hung window beyond the question.
  for (const DesktopCall& call : desktop.calls) {
    if (call.window == 12) {
      EXPECT_EQ(call.kind, DesktopCall::Kind::IsHungAppWindow);
    }
  }
}

// The keyboard goes to the window switched last: the monitor of the window in front first, the
// others after it in number order.
TEST_F(MonitorRotationTest, WindowSwitchedLastHasTheKeyboard) {
  Add(11, 1);
  Add(12, 1);
  Add(21, 2);
  Add(22, 2);
  Add(31, 3);
  Add(32, 3);
  rotation.Begin(0, Rows());
  EXPECT_EQ(desktop.foreground, 31u);
  desktop.foreground = 21;  // the user went to monitor 2
  const MonitorTick tick = TickAt(5000);
  ASSERT_EQ(tick.steps.size(), 3u);
  EXPECT_EQ(tick.steps[0].monitor, 2);
  EXPECT_EQ(tick.steps[0].window, 22u);
  EXPECT_EQ(tick.steps[1].monitor, 1);
  EXPECT_EQ(tick.steps[2].monitor, 3);
  EXPECT_EQ(desktop.foreground, tick.steps[2].window);
}

TEST_F(MonitorRotationTest, UnlistedWindowInFrontIsSentBackOnlyWhenItsMonitorMovesOn) {
  Add(11, 1);
  Add(12, 1);
  Add(21, 2, true, 20);
  Add(22, 2);
  rotation.Begin(0, Rows());
  desktop.Add(FakeWindow{500, "Other", "Other"}).monitor = 2;
  desktop.foreground = 500;
  desktop.calls.clear();
  // Monitor 2 waits 20 s: no Alt+Esc for its window at monitor 1's tick.
  MonitorTick tick = TickAt(5000);
  EXPECT_EQ(Shown(tick), (Shows{{1, 12}}));
  EXPECT_FALSE(tick.steps[0].altEscapeFirst);
  EXPECT_EQ(desktop.calls.size(), 3u);
  desktop.foreground = 500;
  tick = TickAt(20000);
  ASSERT_EQ(tick.steps.size(), 2u);
  EXPECT_EQ(tick.steps[0].monitor, 2);
  EXPECT_TRUE(tick.steps[0].altEscapeFirst);
  EXPECT_FALSE(tick.steps[1].altEscapeFirst);
}

TEST_F(MonitorRotationTest, IdleNoticeOnlyWhenNoMonitorHasACheckedWindow) {
  Add(11, 1, false);
  Add(21, 2, false);
  MonitorTick tick = rotation.Begin(0, Rows());
  EXPECT_TRUE(tick.idleNoticeShown);
  EXPECT_TRUE(idle.visible);
  EXPECT_EQ(desktop.foreground, kIdle);
  EXPECT_EQ(tick.nextInMs, 5000u);
  list.SetChecked(FindWindowRow(list, 21), true);
  tick = TickAt(5000);
  EXPECT_FALSE(tick.idleNoticeShown);
  EXPECT_FALSE(idle.visible);
  EXPECT_EQ(Shown(tick), (Shows{{2, 21}}));
}

TEST_F(MonitorRotationTest, NextMovesEveryMonitorOnAtOnce) {
  Add(11, 1);
  Add(12, 1, true, 30);
  Add(21, 2);
  Add(22, 2);
  rotation.Begin(0, Rows());
  EXPECT_EQ(Shown(TickAt(5000)), (Shows{{1, 12}, {2, 22}}));
  desktop.tickCount = 6000;
  const MonitorTick tick = rotation.Next(6000, Rows());
  EXPECT_EQ(Shown(tick), (Shows{{1, 11}, {2, 21}}));
  EXPECT_EQ(tick.nextInMs, 5000u);  // each interval counts from now
}

TEST_F(MonitorRotationTest, PauseHoldsEveryMonitorAndResumeMovesThemAllOn) {
  Add(11, 1);
  Add(12, 1);
  Add(21, 2);
  Add(22, 2);
  rotation.Begin(0, Rows());
  MonitorTick tick = rotation.Pause();
  ASSERT_EQ(tick.steps.size(), 2u);
  for (const MonitorStep& step : tick.steps) EXPECT_EQ(step.holdBegun, HoldReason::User);
  EXPECT_TRUE(rotation.Paused());
  desktop.calls.clear();
  EXPECT_TRUE(TickAt(5000).steps.empty());
  EXPECT_TRUE(TickAt(60000).steps.empty());
  EXPECT_TRUE(desktop.calls.empty());
  // Next still moves them on while paused, and the pause stays.
  EXPECT_EQ(Shown(rotation.Next(61000, Rows())), (Shows{{1, 12}, {2, 22}}));
  EXPECT_TRUE(rotation.Paused());
  EXPECT_TRUE(TickAt(70000).steps.empty());
  tick = rotation.Resume(71000, Rows());
  EXPECT_EQ(Shown(tick), (Shows{{1, 11}, {2, 21}}));
  for (const MonitorStep& step : tick.steps) EXPECT_TRUE(step.resumed);
  EXPECT_FALSE(rotation.Paused());
  EXPECT_EQ(Shown(TickAt(76000)), (Shows{{1, 12}, {2, 22}}));
}

// Use of one monitor holds that monitor only; after the resume seconds without use on it, it
// goes on at once.
class MonitorUseHoldTest : public MonitorRotationTest {
 protected:
  void SetUp() override {
    MonitorRotationTest::SetUp();
    rotation.SetUseHoldSeconds(10);
    Add(11, 1);
    Add(12, 1);
    Add(21, 2);
    Add(22, 2);
    Add(31, 3);
    Add(32, 3);
    desktop.cursor = ScreenPoint{100, 100};  // monitor 1
    rotation.Begin(0, Rows());
    CheckUseAt(500);
  }

  MonitorTick CheckUseAt(std::uint32_t ms) {
    desktop.tickCount = ms;
    return rotation.CheckUse(ms, Rows());
  }
  void MoveMouse(std::uint32_t ms, ScreenPoint to) {
    desktop.cursor = to;
    desktop.lastInputTick = ms;
  }
  void Type(std::uint32_t ms) { desktop.lastInputTick = ms; }
};

TEST_F(MonitorUseHoldTest, MouseHoldsTheMonitorUnderThePointer) {
  MoveMouse(1000, {2500, 300});  // monitor 2
  CheckUseAt(1200);
  const MonitorTick tick = TickAt(5000);
  EXPECT_EQ(Shown(tick), (Shows{{1, 12}, {3, 32}}));
  ASSERT_EQ(tick.steps.size(), 3u);
  EXPECT_EQ(tick.steps[0].monitor, 2);
  EXPECT_EQ(tick.steps[0].holdBegun, HoldReason::InUse);
  EXPECT_EQ(rotation.HeldInUse(), (std::vector<MonitorNumber>{2}));
  EXPECT_EQ(HeldInUseTip(rotation.HeldInUse()), "Gyrandel - paused while in use on monitor 2");
  // The other monitors go on; monitor 2 stays until ten quiet seconds after its last use.
  EXPECT_EQ(Shown(TickAt(10000)), (Shows{{1, 11}, {3, 31}}));
  EXPECT_TRUE(Shown(CheckUseAt(10900)).empty());
  const MonitorTick resumed = CheckUseAt(11000);
  EXPECT_EQ(Shown(resumed), (Shows{{2, 22}}));
  EXPECT_TRUE(resumed.steps[0].resumed);
  EXPECT_TRUE(rotation.HeldInUse().empty());
}

TEST_F(MonitorUseHoldTest, MonitorThatLosesItsWindowsIsNoLongerHeld) {
  MoveMouse(1000, {2500, 300});
  CheckUseAt(1200);
  TickAt(5000);
  ASSERT_EQ(rotation.HeldInUse(), (std::vector<MonitorNumber>{2}));
  desktop.Window(21).monitor = 1;
  desktop.Window(22).monitor = 1;
  TickAt(10000);
  EXPECT_TRUE(rotation.HeldInUse().empty());
  EXPECT_EQ(HeldInUseTip(rotation.HeldInUse()), "");
}

TEST_F(MonitorUseHoldTest, KeyboardHoldsTheMonitorOfTheWindowWithTheKeyboard) {
  desktop.foreground = 11;  // the user clicked into 11 on monitor 1 and types there
  Type(1500);
  CheckUseAt(2000);
  const MonitorTick tick = TickAt(5000);
  EXPECT_EQ(Shown(tick), (Shows{{2, 22}, {3, 32}}));
  EXPECT_EQ(rotation.HeldInUse(), (std::vector<MonitorNumber>{1}));
}

TEST_F(MonitorUseHoldTest, SeveralMonitorsHeldAndTheTipNamesThemAll) {
  MoveMouse(1000, {2500, 300});
  CheckUseAt(1100);
  MoveMouse(1500, {-600, 300});  // monitor 3
  CheckUseAt(1600);
  TickAt(5000);
  EXPECT_EQ(rotation.HeldInUse(), (std::vector<MonitorNumber>{2, 3}));
  EXPECT_EQ(HeldInUseTip(rotation.HeldInUse()),
            "Gyrandel - paused while in use on monitors 2 and 3");
  // Next ends the holds and moves all on.
  EXPECT_EQ(Shown(rotation.Next(6000, Rows())), (Shows{{1, 11}, {2, 22}, {3, 32}}));
  EXPECT_TRUE(rotation.HeldInUse().empty());
}

// Input right after our own switches is the switch's, not someone's use.
TEST_F(MonitorUseHoldTest, OwnSwitchesAreNotUse) {
  desktop.recordsOwnInput = true;
  TickAt(5000);  // records input at 5003
  CheckUseAt(5500);
  EXPECT_EQ(Shown(TickAt(10000)).size(), 3u);
  EXPECT_TRUE(rotation.HeldInUse().empty());
}

TEST_F(MonitorUseHoldTest, UseBeforeTheRotationBeganIsNotUse) {
  MoveMouse(20000, {2500, 300});
  desktop.tickCount = 30000;
  rotation.Begin(30000, Rows());
  CheckUseAt(30500);
  EXPECT_EQ(Shown(TickAt(35000)).size(), 3u);
}

TEST(HeldInUseTipTest, NamesTheHeldMonitors) {
  EXPECT_EQ(HeldInUseTip({}), "");
  EXPECT_EQ(HeldInUseTip({0}), "Gyrandel - paused while in use");
  EXPECT_EQ(HeldInUseTip({1, 3}), "Gyrandel - paused while in use on monitors 1 and 3");
  EXPECT_EQ(HeldInUseTip({3, 1, 2}), "Gyrandel - paused while in use on monitors 1, 2 and 3");
}

TEST(MonitorAtTest, HoldingMonitorElseTheNearest) {
  EXPECT_EQ(MonitorAt({10, 10}, kThreeMonitors), 1);
  EXPECT_EQ(MonitorAt({1920, 0}, kThreeMonitors), 2);
  EXPECT_EQ(MonitorAt({-1, 500}, kThreeMonitors), 3);
  EXPECT_EQ(MonitorAt({5000, 500}, kThreeMonitors), 2);
  EXPECT_EQ(MonitorAt({-5000, 2000}, kThreeMonitors), 3);
  EXPECT_EQ(MonitorAt({0, 0}, {}), 0);
}

TEST(MonitorOfInputTest, MovedPointerMeansTheMouse) {
  EXPECT_EQ(MonitorOfInput(ScreenPoint{1, 1}, ScreenPoint{2, 1}, 2, 1), 2);
  EXPECT_EQ(MonitorOfInput(ScreenPoint{1, 1}, ScreenPoint{1, 1}, 2, 1), 1);
  EXPECT_EQ(MonitorOfInput(std::nullopt, ScreenPoint{1, 1}, 2, 1), 1);
}

TEST(MonitorNumberOfDeviceTest, TheNumberOfTheDisplayName) {
  EXPECT_EQ(MonitorNumberOfDevice("\\\\.\\DISPLAY1"), 1);
  EXPECT_EQ(MonitorNumberOfDevice("\\\\.\\DISPLAY12"), 12);
  EXPECT_EQ(MonitorNumberOfDevice("\\\\.\\display3"), 3);
  EXPECT_EQ(MonitorNumberOfDevice("\\\\.\\DISPLAY"), 0);
  EXPECT_EQ(MonitorNumberOfDevice("\\\\.\\DISPLAY1x"), 0);
  EXPECT_EQ(MonitorNumberOfDevice("WinDisc"), 0);
  EXPECT_EQ(MonitorNumberOfDevice("\\\\.\\DISPLAY99999"), 0);
}

// ---- one monitor: the same as a single rotation ----

// The same desktop and list driven through the single rotation and through the per-monitor
// one, all windows on one monitor: every call to the desktop must be the same.
class OneMonitorTest : public testing::Test {
 protected:
  void SetUp() override {
    for (FakeDesktop* d : {&single, &perMonitor}) {
      d->idleNotice = kIdle;
      d->Add(FakeWindow{kIdle, "Idle", "Idle"}).monitor = 1;
    }
    host.mainSeconds = 5;
    rotation.SetMainSeconds(5);
  }
  void Add(WindowHandle window, bool checked = true) {
    for (FakeDesktop* d : {&single, &perMonitor}) {
      FakeWindow w{window, "Class", "Title"};
      w.monitor = 1;
      d->Add(w);
    }
    list.Append("", {HandleText(window), "Class", "Title"}, checked, 0);
  }
  void Both(const std::function<void(FakeDesktop&)>& change) {
    change(single);
    change(perMonitor);
  }
  void TickBoth(bool begin = false) {
    single.calls.clear();
    perMonitor.calls.clear();
    const StepOutcome one = step.TimerExpire();
    const MonitorTick many = begin ? rotation.Begin(0, MonitorRowsOf(list, perMonitor, {}))
                                   : rotation.Tick(now += 5000, MonitorRowsOf(list, perMonitor, {}));
    EXPECT_EQ(perMonitor.calls, single.calls) << "tick at " << now;
    EXPECT_EQ(perMonitor.foreground, single.foreground);
    ASSERT_EQ(many.steps.size(), one.action == StepAction::IdleNoticeShown ? 0u : 1u);
    if (!many.steps.empty()) {
      EXPECT_EQ(many.steps[0].action, one.action);
      EXPECT_EQ(many.steps[0].passedOver, one.passedOver);
    }
  }

  FakeDesktop single;
  FakeDesktop perMonitor;
  InMemoryCheckableList list;
  FakeRotationHost host;
  FakeIdleNotice idleOne{kIdle};
  FakeIdleNotice idleMany{kIdle};
  RotationStep step{single, list, host, idleOne};
  MonitorRotation rotation{perMonitor, idleMany};
  std::uint32_t now = 0;
};

TEST_F(OneMonitorTest, RotatesExactlyAsTheSingleRotation) {
  Add(101);
  Add(102);
  Add(103, false);
  Add(104);
  Both([](FakeDesktop& d) { d.Add(FakeWindow{555, "Other", "Other"}).monitor = 1; });
  Both([](FakeDesktop& d) { d.foreground = 555; });  // unlisted: sent back first
  TickBoth(true);
  TickBoth();
  TickBoth();
  TickBoth();
  Both([](FakeDesktop& d) { d.foreground = 102; });  // the user went back to 102
  TickBoth();
  // The repeat rule's case: the user brings forward the checked window before the last shown.
  const int lastRow = FindWindowRow(list, step.LastShownWindow());
  ASSERT_GE(lastRow, 0);
  int before = lastRow;
  do {
    before = (before + list.Count() - 1) % list.Count();
  } while (!list.Checked(before));
  const WindowHandle beforeWindow = *WindowHandleOfText(list.SubItem(before, kHandleColumn));
  Both([&](FakeDesktop& d) { d.foreground = beforeWindow; });
  TickBoth();
  EXPECT_EQ(step.LastShownWindow(), kPressAltEscape);
  TickBoth();
  Both([](FakeDesktop& d) { d.Window(104).hung = true; });
  TickBoth();
  TickBoth();
  Both([](FakeDesktop& d) { d.Window(101).refusesForeground = true; });
  TickBoth();
  TickBoth();
  Both([](FakeDesktop& d) { d.Window(102).iconic = true; });
  TickBoth();
  for (int i = 0; i < 4; ++i) list.SetChecked(i, false);
  TickBoth();  // the idle notice
  TickBoth();
  list.SetChecked(1, true);
  TickBoth();
}

}  // namespace
}  // namespace gyrandel
