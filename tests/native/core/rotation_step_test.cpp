#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/inventory.h"
#include "core/rotation_list.h"
#include "core/rotation_step.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_processes.h"
#include "tests/fakes/fake_rotation.h"

namespace gyrandel {
namespace {

using fakes::AltEscapeCalls;
using fakes::DesktopCall;
using fakes::FakeDesktop;
using fakes::FakeIdleNotice;
using fakes::FakeRotationHost;
using fakes::FakeWindow;

constexpr WindowHandle kP = 101;
constexpr WindowHandle kQ = 102;
constexpr WindowHandle kR = 103;
constexpr WindowHandle kIdle = 900;

std::vector<DesktopCall> Concat(std::vector<std::vector<DesktopCall>> parts) {
  std::vector<DesktopCall> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A minimized window is restored once the switch is allowed.
std::vector<DesktopCall> Bring(WindowHandle w, ShowCommand command = ShowCommand::Show) {
  if (command == ShowCommand::Restore)
    return {DesktopCall::Foreground(w), DesktopCall::Show(w, command)};
  return {DesktopCall::Show(w, command), DesktopCall::Foreground(w)};
}

std::vector<DesktopCall> Ask(WindowHandle w) { return {DesktopCall::AskHung(w)}; }

// A window's whole turn: asked whether it responds, then shown and brought forward.
std::vector<DesktopCall> Turn(WindowHandle w, ShowCommand command = ShowCommand::Show) {
  return Concat({Ask(w), Bring(w, command)});
}

// A switch the system refuses: the remedy once, refused too.
std::vector<DesktopCall> RefusedTurn(WindowHandle w) {
  return Concat({Ask(w), Bring(w), {DesktopCall::Force(w)}});
}

// A window that closed: refused, and no longer a window, so no remedy.
std::vector<DesktopCall> ClosedTurn(WindowHandle w) { return Concat({Ask(w), Bring(w)}); }

std::vector<DesktopCall> IdleInFront() { return {DesktopCall::Foreground(kIdle)}; }

struct Row {
  std::string handle;
  bool checked;
  bool iconic = false;
  bool hung = false;
  bool refuses = false;  // does not come forward
  bool closed = false;   // no window has the handle any more
};

class RotationStepTest : public testing::Test {
 protected:
  void SetRows(const std::vector<Row>& rows) {
    for (const auto& row : rows) {
      list.Append("", {row.handle, "Class", "Title"}, row.checked, 0);
      WindowHandle h = 0;
      if (std::sscanf(row.handle.c_str(), "%u", &h) == 1 && desktop.Find(h) == nullptr &&
          !row.closed) {
        fakes::FakeWindow w{h, "Class", "Title"};
        w.iconic = row.iconic;
        w.hung = row.hung;
        w.refusesForeground = row.refuses;
        desktop.Add(w);
      }
    }
  }

  // One tick that shows w, so that it is the last window shown; the calls are then forgotten.
  void ShowOnce(WindowHandle w) {
    FakeWindow& window = desktop.Window(w);
    const FakeWindow saved = window;
    window.hung = false;
    window.refusesForeground = false;
    const int row = FindWindowRow(list, w);
    desktop.foreground = std::stoul(list.SubItem((row + list.Count() - 1) % list.Count(), 0));
    ASSERT_EQ(step.TimerExpire().window, w);
    desktop.Window(w) = saved;
    desktop.calls.clear();
  }

  void SetUp() override { desktop.idleNotice = kIdle; }

  FakeDesktop desktop;
  InMemoryCheckableList list;
  FakeRotationHost host;
  FakeIdleNotice idle{kIdle};
  RotationStep step{desktop, list, host, idle};
};

struct StepCase {
  const char* name;
  std::vector<Row> rows;
  WindowHandle foreground;
  std::vector<DesktopCall> calls;
  int rotationIndex;
  bool idleShown;
  friend void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }
};

class RotationStepChoiceTest : public RotationStepTest,
                               public testing::WithParamInterface<StepCase> {};

TEST_P(RotationStepChoiceTest, FirstStep) {
  const StepCase& c = GetParam();
  SetRows(c.rows);
  desktop.foreground = c.foreground;
  step.TimerExpire();
  EXPECT_EQ(desktop.calls, c.calls);
  EXPECT_EQ(step.RotationIndex(), c.rotationIndex);
  EXPECT_EQ(idle.shows, c.idleShown ? 1 : 0);
  EXPECT_EQ(idle.visible, c.idleShown);
  EXPECT_EQ(host.events, (std::vector<std::string>{"refresh", "stop", "start"}));
}

const std::vector<Row> kAllChecked = {{"101", true}, {"102", true}, {"103", true}};

INSTANTIATE_TEST_SUITE_P(
    RotationStep, RotationStepChoiceTest,
    testing::Values(
        StepCase{"NextAfterForeground", kAllChecked, kQ, Turn(kR), 2, false},
        StepCase{"WrapsAfterLast", kAllChecked, kR, Turn(kP), 0, false},
        StepCase{"SkipsUnchecked", {{"101", true}, {"102", false}, {"103", true}}, kP, Turn(kR),
                 2, false},
        StepCase{"SkipsUncheckedAcrossWrap", {{"101", false}, {"102", true}, {"103", true}}, kR,
                 Turn(kQ), 1, false},
        StepCase{"ForegroundNotListed", kAllChecked, 555,
                 Concat({Ask(kP), AltEscapeCalls(), Bring(kP)}), 0, false},
        // With nothing in front, handle text "0" must not match rows whose numbers hold a 0.
        StepCase{"NoForegroundWindow", kAllChecked, 0,
                 Concat({Ask(kP), AltEscapeCalls(), Bring(kP)}), 0, false},
        StepCase{"ForegroundInsideLongerHandle", {{"5123", true}, {"12", true}, {"7", true}}, 51,
                 Concat({Ask(5123), AltEscapeCalls(), Bring(5123)}), 0, false},
        StepCase{"MinimizedIsRestored", {{"101", true}, {"102", true, true}}, kP,
                 Turn(kQ, ShowCommand::Restore), 1, false},
        StepCase{"EmptyList", {}, 0, Concat({AltEscapeCalls(), IdleInFront()}), 0, true},
        StepCase{"AllUncheckedForegroundListed", {{"101", false}, {"102", false}}, kP,
                 IdleInFront(), 1, true},
        StepCase{"AllUncheckedForegroundElsewhere", {{"101", false}, {"102", false}}, kIdle,
                 Concat({AltEscapeCalls(), IdleInFront()}), 0, true},
        StepCase{"UnreadableHandlePressesAltEscape", {{"abc", true}}, 0,
                 Concat({AltEscapeCalls(), AltEscapeCalls()}), 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr WindowHandle kS = 104;
constexpr WindowHandle kGone = 555;

Row Checked(WindowHandle w) { return {std::to_string(w), true}; }
Row Hung(WindowHandle w) { return {std::to_string(w), true, false, true}; }
Row Refuses(WindowHandle w) { return {std::to_string(w), true, false, false, true}; }

PassedOverWindow NotResponding(WindowHandle w) { return {w, PassOverReason::NotResponding}; }
PassedOverWindow StayedBack(WindowHandle w) { return {w, PassOverReason::DidNotComeForward}; }
PassedOverWindow Closed(WindowHandle w) { return {w, PassOverReason::Closed}; }
Row ClosedRow(WindowHandle w) { return {std::to_string(w), true, false, false, false, true}; }

struct PassOverCase {
  const char* name;
  std::vector<Row> rows;
  WindowHandle foreground;
  WindowHandle shownBefore;  // the last window shown by an earlier tick; 0: none
  std::vector<DesktopCall> calls;
  StepAction action;
  WindowHandle shown;
  std::vector<PassedOverWindow> passedOver;
  friend void PrintTo(const PassOverCase& c, std::ostream* out) { *out << c.name; }
};

class RotationStepPassOverTest : public RotationStepTest,
                                 public testing::WithParamInterface<PassOverCase> {};

// Each window is asked once whether it responds, before anything reaches it; a window that does
// not respond or has closed is passed over and the tick goes on. A refused switch, after its
// remedy, ends the tick.
TEST_P(RotationStepPassOverTest, OneTick) {
  const PassOverCase& c = GetParam();
  SetRows(c.rows);
  if (c.shownBefore != 0) ShowOnce(c.shownBefore);
  desktop.foreground = c.foreground;
  const StepOutcome outcome = step.TimerExpire();
  EXPECT_EQ(desktop.calls, c.calls);
  EXPECT_EQ(outcome.action, c.action);
  EXPECT_EQ(outcome.window, c.shown);
  EXPECT_EQ(outcome.passedOver, c.passedOver);
  EXPECT_EQ(idle.shows, 0);
  EXPECT_EQ(host.events.back(), "start");
  if (c.action == StepAction::WindowShown) {
    EXPECT_EQ(desktop.foreground, c.shown);
    EXPECT_EQ(step.LastShownWindow(), c.shown);
  }
  if (c.action == StepAction::AllPassedOver) {
    EXPECT_EQ(desktop.foreground, c.foreground) << "the screen must stay as it is";
  }
}

INSTANTIATE_TEST_SUITE_P(
    RotationStep, RotationStepPassOverTest,
    testing::Values(
        PassOverCase{"HungWindowPassedOver", {Checked(kP), Hung(kQ), Checked(kR)}, kP, 0,
                     Concat({Ask(kQ), Turn(kR)}), StepAction::WindowShown, kR,
                     {NotResponding(kQ)}},
        PassOverCase{"ARefusedSwitchEndsTheTick", {Checked(kP), Refuses(kQ), Checked(kR)}, kP, 0,
                     RefusedTurn(kQ), StepAction::AllPassedOver, 0, {StayedBack(kQ)}},
        PassOverCase{"ClosedWindowPassedOver", {Checked(kP), ClosedRow(kGone), Checked(kR)}, kP,
                     0, Concat({ClosedTurn(kGone), Turn(kR)}), StepAction::WindowShown, kR,
                     {Closed(kGone)}},
        PassOverCase{"UncheckedHungWindowNotAsked",
                     {Checked(kP), {"102", false, false, true}, Checked(kR)}, kP, 0, Turn(kR),
                     StepAction::WindowShown, kR, {}},
        PassOverCase{"PassesOverAcrossTheWrapToTheForegroundWindow",
                     {ClosedRow(kP), Checked(kQ), Hung(kR)}, kQ, 0,
                     Concat({Ask(kR), ClosedTurn(kP), Turn(kQ)}), StepAction::WindowShown, kQ,
                     {NotResponding(kR), Closed(kP)}},
        PassOverCase{"AMinimizedWindowThatIsRefusedStaysMinimized",
                     {Checked(kP), {"102", true, true, false, true}, Checked(kR)}, kP, 0,
                     Concat({Ask(kQ), {DesktopCall::Foreground(kQ), DesktopCall::Force(kQ)}}),
                     StepAction::AllPassedOver, 0, {StayedBack(kQ)}},
        PassOverCase{"MinimizedWindowAfterAPassOverIsRestored",
                     {Checked(kP), Hung(kQ), {"103", true, true}}, kP, 0,
                     Concat({Ask(kQ), Turn(kR, ShowCommand::Restore)}), StepAction::WindowShown,
                     kR, {NotResponding(kQ)}},
        PassOverCase{"AllHungLeaveTheScreenAsItIs", {Hung(kP), Hung(kQ), Hung(kR)}, kP, 0,
                     Concat({Ask(kQ), Ask(kR), Ask(kP)}), StepAction::AllPassedOver, 0,
                     {NotResponding(kQ), NotResponding(kR), NotResponding(kP)}},
        PassOverCase{"AllHungUnderAnUnlistedWindowSendNoAltEscape",
                     {Hung(kP), Hung(kQ), Hung(kR)}, kGone, 0,
                     Concat({Ask(kP), Ask(kQ), Ask(kR)}), StepAction::AllPassedOver, 0,
                     {NotResponding(kP), NotResponding(kQ), NotResponding(kR)}},
        PassOverCase{"AllRefusingGetOneRemedy", {Refuses(kP), Refuses(kQ)}, kP, 0,
                     RefusedTurn(kQ), StepAction::AllPassedOver, 0, {StayedBack(kQ)}},
        PassOverCase{"UnlistedForegroundSentBackOnlyBeforeTheFirstShow",
                     {Hung(kP), Checked(kQ), Checked(kR)}, kGone, 0,
                     Concat({Ask(kP), Ask(kQ), AltEscapeCalls(), Bring(kQ)}),
                     StepAction::WindowShown, kQ, {NotResponding(kP)}},
        PassOverCase{"RepeatRuleOnTheWindowFinallyChosen",
                     {Checked(kP), Hung(kQ), Checked(kR)}, kP, kR,
                     Concat({Ask(kQ), Ask(kR), AltEscapeCalls()}), StepAction::AltEscapePressed, 0,
                     {NotResponding(kQ)}},
        PassOverCase{"RepeatRuleAfterAClosedWindow",
                     {Checked(kP), ClosedRow(kGone), Checked(kR), Checked(kS)}, kP, kR,
                     Concat({ClosedTurn(kGone), Ask(kR), AltEscapeCalls()}),
                     StepAction::AltEscapePressed, 0, {Closed(kGone)}},
        // Only the last window shown can take a turn: it stays in front, as a single one does.
        PassOverCase{"NoRepeatRuleWhenEveryOtherWindowIsPassedOver",
                     {Checked(kP), Hung(kQ), ClosedRow(kR)}, kP, kP,
                     Concat({Ask(kQ), ClosedTurn(kR), Turn(kP)}), StepAction::WindowShown, kP,
                     {NotResponding(kQ), Closed(kR)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotationStepTest, AllPassedOverLeavesTheIdleNoticeAsItIsAndForgetsTheLastWindow) {
  SetRows({Checked(kP), Checked(kQ)});
  ShowOnce(kQ);
  idle.visible = true;
  desktop.Window(kP).hung = true;
  desktop.Window(kQ).hung = true;
  EXPECT_EQ(step.TimerExpire().action, StepAction::AllPassedOver);
  EXPECT_TRUE(idle.visible);
  EXPECT_EQ(idle.hides, 0);
  EXPECT_EQ(step.LastShownWindow(), kNothingEligible);

  // Nothing was shown in between, so Q showing again is not a repeat.
  desktop.Window(kQ).hung = false;
  desktop.foreground = kP;
  desktop.calls.clear();
  const StepOutcome outcome = step.TimerExpire();
  EXPECT_EQ(outcome.action, StepAction::WindowShown);
  EXPECT_EQ(outcome.window, kQ);
  EXPECT_EQ(idle.hides, 1);
}

// Over many ticks of windows that hang, recover and refuse at random: per tick, a window is asked
// at most once, and nothing reaches it before the answer or after a "hung" answer.
TEST_F(RotationStepTest, HungAskedOncePerWindowAndTickBeforeAnythingReachesIt) {
  std::vector<Row> rows;
  for (WindowHandle h = 201; h <= 208; ++h) rows.push_back({std::to_string(h), h % 4 != 0});
  SetRows(rows);
  std::uint32_t seed = 12345;
  auto random = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  int shown = 0, passed = 0, allPassed = 0;
  for (int tick = 0; tick < 400; ++tick) {
    for (const Row& row : rows) {
      FakeWindow& w = desktop.Window(std::stoul(row.handle));
      w.hung = random() % 3 == 0;
      w.refusesForeground = random() % 4 == 0;
    }
    if (random() % 5 == 0) desktop.foreground = 201 + random() % 10;
    desktop.calls.clear();
    const StepOutcome outcome = step.TimerExpire();
    std::vector<WindowHandle> asked, reached;
    for (const DesktopCall& call : desktop.calls) {
      if (call.kind == DesktopCall::Kind::KeybdEvent) continue;
      if (call.kind == DesktopCall::Kind::IsHungAppWindow) {
        EXPECT_EQ(std::count(asked.begin(), asked.end(), call.window), 0) << "tick " << tick;
        EXPECT_EQ(std::count(reached.begin(), reached.end(), call.window), 0) << "tick " << tick;
        asked.push_back(call.window);
      } else {
        EXPECT_EQ(std::count(asked.begin(), asked.end(), call.window), 1) << "tick " << tick;
        EXPECT_FALSE(desktop.Window(call.window).hung) << "tick " << tick;
        reached.push_back(call.window);
      }
    }
    passed += static_cast<int>(outcome.passedOver.size());
    if (outcome.action == StepAction::WindowShown) ++shown;
    if (outcome.action == StepAction::AllPassedOver) ++allPassed;
  }
  // The random walk went through every kind of tick.
  EXPECT_GT(shown, 100);
  EXPECT_GT(passed, 100);
  EXPECT_GT(allPassed, 0);
}

TEST_F(RotationStepTest, MainWindowShownOnlyRefreshes) {
  SetRows(kAllChecked);
  desktop.foreground = kP;
  host.mainWindowVisible = true;
  step.TimerExpire();
  EXPECT_EQ(host.events, std::vector<std::string>{"refresh"});
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_EQ(step.RotationIndex(), -1);
}

// Q came forward, but by the next tick the foreground is back on the row before it.
TEST_F(RotationStepTest, RepeatOfLastWindowPressesAltEscapeWhenSeveralEligible) {
  SetRows(kAllChecked);
  desktop.foreground = kP;

  EXPECT_EQ(step.TimerExpire().action, StepAction::WindowShown);
  EXPECT_EQ(desktop.calls, Turn(kQ));
  EXPECT_EQ(step.LastShownWindow(), kQ);

  desktop.foreground = kP;
  desktop.calls.clear();
  EXPECT_EQ(step.TimerExpire().action, StepAction::AltEscapePressed);
  EXPECT_EQ(desktop.calls, Concat({Ask(kQ), AltEscapeCalls()}));
  EXPECT_EQ(step.LastShownWindow(), kPressAltEscape);

  desktop.calls.clear();
  step.TimerExpire();
  EXPECT_EQ(desktop.calls, Turn(kQ));
}

// The repeat rule with exactly two eligible windows, as with more.
TEST_F(RotationStepTest, RepeatRuleAppliesWithTwoEligibleWindows) {
  SetRows({{"101", true}, {"102", true}, {"103", false}});
  ShowOnce(kQ);
  desktop.foreground = kP;
  const StepOutcome outcome = step.TimerExpire();
  EXPECT_EQ(outcome.action, StepAction::AltEscapePressed);
  EXPECT_EQ(desktop.calls, Concat({Ask(kQ), AltEscapeCalls()}));
}

TEST_F(RotationStepTest, SingleEligibleWindowShownEveryTick) {
  SetRows({{"101", false}, {"102", true}, {"103", false}});
  desktop.foreground = kQ;
  for (int tick = 0; tick < 3; ++tick) {
    desktop.calls.clear();
    step.TimerExpire();
    EXPECT_EQ(desktop.calls, Turn(kQ)) << "tick " << tick;
    EXPECT_EQ(step.LastShownWindow(), kQ);
  }
}

TEST_F(RotationStepTest, IdleNoticeHiddenOnlyWhenVisible) {
  SetRows(kAllChecked);
  desktop.foreground = kP;
  idle.visible = true;
  step.TimerExpire();
  EXPECT_EQ(idle.hides, 1);
  EXPECT_FALSE(idle.visible);
  step.TimerExpire();
  EXPECT_EQ(idle.hides, 1);
}

TEST_F(RotationStepTest, NothingEligibleRecordsMarker) {
  SetRows({{"101", false}});
  step.TimerExpire();
  EXPECT_EQ(step.LastShownWindow(), kNothingEligible);
  // Each further tick presses Alt+Esc first (the notice is not listed) and shows the notice again.
  idle.visible = false;
  desktop.calls.clear();
  step.TimerExpire();
  EXPECT_EQ(desktop.calls, Concat({AltEscapeCalls(), IdleInFront()}));
  EXPECT_EQ(idle.shows, 2);
}

// Whole ticks: the host refreshes the list from the desktop, as the main window does.
TEST_F(RotationStepTest, TicksRotateThroughTheDesktopAndDropClosedWindows) {
  constexpr WindowHandle kMain = 1;
  desktop.Add({kMain, "TMainForm", "Gyrandel"});
  desktop.Add({kP, "A", "P"});
  desktop.Add({kQ, "B", "Q"});
  desktop.Add({kR, "C", "R"});
  WindowInventory inventory;
  InventoryInputs inputs;
  inputs.mainWindow = kMain;
  inputs.idleWindow = kIdle;
  host.onRefresh = [&] {
    inventory.Take(desktop, inputs);
    MergeWindowLines(inventory.WindowLines(), list, true);
  };
  desktop.foreground = kP;

  std::vector<WindowHandle> shown;
  for (int tick = 0; tick < 4; ++tick) {
    step.TimerExpire();
    shown.push_back(desktop.foreground);
  }
  EXPECT_EQ(shown, (std::vector<WindowHandle>{kQ, kR, kP, kQ}));

  desktop.Remove(kR);
  step.TimerExpire();
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(desktop.foreground, kP);
}

// R hangs from the start, S right after its first turn: P and Q keep getting theirs, and no
// Alt+Esc is ever needed.
TEST_F(RotationStepTest, HungWindowsNeverStopTheRotationOfTheOthers) {
  constexpr WindowHandle kMain = 1;
  desktop.Add({kMain, "TMainForm", "Gyrandel"});
  for (WindowHandle w : {kP, kQ, kR, kS}) desktop.Add({w, "A", "Title"});
  desktop.Window(kR).hung = true;
  WindowInventory inventory;
  InventoryInputs inputs;
  inputs.mainWindow = kMain;
  host.onRefresh = [&] {
    inventory.Take(desktop, inputs);
    MergeWindowLines(inventory.WindowLines(), list, true);
  };
  desktop.foreground = kP;

  std::vector<WindowHandle> shown;
  for (int tick = 0; tick < 8; ++tick) {
    step.TimerExpire();
    shown.push_back(desktop.foreground);
    if (desktop.foreground == kS) desktop.Window(kS).hung = true;
  }
  EXPECT_EQ(shown, (std::vector<WindowHandle>{kQ, kS, kP, kQ, kP, kQ, kP, kQ}));
  for (const DesktopCall& call : desktop.calls) {
    EXPECT_NE(call.kind, DesktopCall::Kind::KeybdEvent);
    if (call.kind != DesktopCall::Kind::IsHungAppWindow) {
      EXPECT_NE(call.window, kR);
    }
  }
}

// A failure inside one step (here the notice cannot be shown) must not end the rotation for good.
TEST_F(RotationStepTest, TimerRestartsWhenTheStepFails) {
  struct FailingNotice final : IdleNotice {
    void Show() override { throw std::runtime_error("cannot show"); }
    void Hide() override {}
    bool IsVisible() const override { return false; }
    WindowHandle Handle() const override { return kIdle; }
  } failing;
  RotationStep failingStep{desktop, list, host, failing};
  EXPECT_THROW(failingStep.TimerExpire(), std::runtime_error);
  EXPECT_EQ(host.events, (std::vector<std::string>{"refresh", "stop", "start"}));
}

WindowRule RuleWithSeconds(std::optional<int> seconds) {
  WindowRule rule;
  rule.seconds = seconds;
  return rule;
}

struct IntervalCase {
  const char* name;
  std::vector<Row> rows;
  WindowHandle foreground;
  WindowHandle shownBefore;  // 0: none
  std::map<WindowHandle, WindowRule> rules;
  int startSeconds;
  friend void PrintTo(const IntervalCase& c, std::ostream* out) { *out << c.name; }
};

class RotationStepIntervalTest : public RotationStepTest,
                                 public testing::WithParamInterface<IntervalCase> {};

// The timer restarts with the shown window's display time, or the main seconds for every tick
// that brought no window forward.
TEST_P(RotationStepIntervalTest, NextIntervalFollowsWhatTheTickShowed) {
  const IntervalCase& c = GetParam();
  SetRows(c.rows);
  if (c.shownBefore != 0) ShowOnce(c.shownBefore);
  host.mainSeconds = 3;
  host.rules = c.rules;
  host.startSeconds.clear();
  desktop.foreground = c.foreground;
  step.TimerExpire();
  EXPECT_EQ(host.startSeconds, std::vector<int>{c.startSeconds});
}

INSTANTIATE_TEST_SUITE_P(
    RotationStep, RotationStepIntervalTest,
    testing::Values(
        IntervalCase{"ShownWindowsRuleSeconds", kAllChecked, kP, 0,
                     {{kQ, RuleWithSeconds(1)}, {kR, RuleWithSeconds(60)}}, 1},
        IntervalCase{"RuleWithoutSecondsTakesTheMainOnes", kAllChecked, kP, 0,
                     {{kQ, RuleWithSeconds(std::nullopt)}}, 3},
        IntervalCase{"NoRuleTakesTheMainSeconds", kAllChecked, kP, 0,
                     {{kP, RuleWithSeconds(9)}, {kR, RuleWithSeconds(9)}}, 3},
        // Alt+Esc instead of the same window again: the rule of that window does not count.
        IntervalCase{"AltEscapeTakesTheMainSeconds", kAllChecked, kR, kP,
                     {{kP, RuleWithSeconds(1)}}, 3},
        IntervalCase{"IdleNoticeTakesTheMainSeconds", {{"101", false}}, kP, 0,
                     {{kP, RuleWithSeconds(1)}}, 3},
        IntervalCase{"AllPassedOverTakesTheMainSeconds", {Refuses(kP), Hung(kQ)}, kGone, 0,
                     {{kP, RuleWithSeconds(1)}, {kQ, RuleWithSeconds(2)}}, 3},
        // The refusing window's rule is not taken for the one that came forward after it.
        IntervalCase{"PassedOverWindowsRuleIsNotTaken", {Hung(kP), Checked(kQ)}, kGone, 0,
                     {{kP, RuleWithSeconds(1)}, {kQ, RuleWithSeconds(7)}}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotationStepTest, ChangedSecondsApplyFromTheNextInterval) {
  SetRows(kAllChecked);
  host.mainSeconds = 3;
  host.rules = {{kQ, RuleWithSeconds(1)}};
  desktop.foreground = kP;
  step.TimerExpire();  // Q, by its rule
  step.TimerExpire();  // R, no rule
  host.rules[kQ].seconds = 5;
  host.mainSeconds = 8;
  step.TimerExpire();  // P
  step.TimerExpire();  // Q
  EXPECT_EQ(host.startSeconds, (std::vector<int>{1, 3, 8, 5}));
}

TEST_F(RotationStepTest, ShownMainWindowNeitherStopsNorRestartsTheTimer) {
  SetRows(kAllChecked);
  host.mainWindowVisible = true;
  host.rules = {{kQ, RuleWithSeconds(1)}};
  desktop.foreground = kP;
  step.TimerExpire();
  EXPECT_EQ(host.events, std::vector<std::string>{"refresh"});
  EXPECT_TRUE(host.ruleQuestions.empty());
}

TEST_F(RotationStepTest, AFailedTickRestartsWithTheMainSeconds) {
  struct FailingNotice final : IdleNotice {
    void Show() override { throw std::runtime_error("cannot show"); }
    void Hide() override {}
    bool IsVisible() const override { return false; }
    WindowHandle Handle() const override { return kIdle; }
  } failing;
  host.mainSeconds = 6;
  RotationStep failingStep{desktop, list, host, failing};
  EXPECT_THROW(failingStep.TimerExpire(), std::runtime_error);
  EXPECT_EQ(host.startSeconds, std::vector<int>{6});
}

}  // namespace
}  // namespace gyrandel

namespace gyrandel {
namespace {

int CountCalls(const std::vector<DesktopCall>& calls, DesktopCall::Kind kind,
               ShowCommand command = ShowCommand::Show) {
  int count = 0;
  for (const DesktopCall& call : calls)
    if (call.kind == kind && (kind != DesktopCall::Kind::ShowWindow || call.command == command))
      ++count;
  return count;
}

// While Windows refuses the foreground (the foreground lock, a menu open in another program),
// every tick costs one try: at most one restore, one remedy and one task-bar flash.
TEST_F(RotationStepTest, ARefusedForegroundCostsOneTryPerTick) {
  SetRows({Checked(kP), {"102", true, true}, {"103", true, true}, Checked(kS)});
  desktop.foreground = kP;
  desktop.foregroundLocked = true;
  for (int tick = 0; tick < 5; ++tick) {
    desktop.calls.clear();
    const StepOutcome outcome = step.TimerExpire();
    EXPECT_EQ(outcome.action, StepAction::AllPassedOver);
    EXPECT_TRUE(outcome.remedySent);
    EXPECT_EQ(CountCalls(desktop.calls, DesktopCall::Kind::SetForegroundWindow), 1);
    EXPECT_EQ(CountCalls(desktop.calls, DesktopCall::Kind::ForceForeground), 1);
    EXPECT_EQ(CountCalls(desktop.calls, DesktopCall::Kind::ShowWindow, ShowCommand::Restore), 0)
        << "a refused minimized window stays minimized";
    EXPECT_EQ(host.events.back(), "start") << "the next tick tries again";
  }
  EXPECT_TRUE(desktop.Window(kQ).iconic);
  // Once the remedy lifts the lock, the window comes forward and only then is restored.
  desktop.remedyLifts = true;
  desktop.calls.clear();
  const StepOutcome outcome = step.TimerExpire();
  EXPECT_EQ(outcome.action, StepAction::WindowShown);
  EXPECT_EQ(outcome.window, kQ);
  EXPECT_EQ(desktop.calls,
            Concat({Ask(kQ),
                    {DesktopCall::Foreground(kQ), DesktopCall::Force(kQ),
                     DesktopCall::Show(kQ, ShowCommand::Restore)}}));
  desktop.calls.clear();
  EXPECT_EQ(step.TimerExpire().window, kR);
  EXPECT_EQ(CountCalls(desktop.calls, DesktopCall::Kind::ForceForeground), 0)
      << "no remedy where the switch is let through";
}

TEST_F(RotationStepTest, AWindowWithHigherRightsInFrontGetsNoInputAndTheNextTickTriesAgain) {
  fakes::FakeProcesses processes;
  processes.processes[7] = {1, "C:\\admin.exe", fakes::kHighIntegrity};
  processes.processes[8] = {1, "C:\\user.exe", fakes::kMediumIntegrity};
  RotationStep withRights{desktop, list, host, idle, nullptr, &processes};
  SetRows(kAllChecked);
  desktop.Add({kGone, "Console", "Administrator", true, false, 0, 7});
  for (WindowHandle w : {kP, kQ, kR}) desktop.Window(w).processId = 8;
  desktop.foreground = kGone;
  for (int tick = 0; tick < 3; ++tick) {
    const StepOutcome outcome = withRights.TimerExpire();
    EXPECT_EQ(outcome.action, StepAction::HigherRightsInFront);
    EXPECT_EQ(outcome.window, kGone);
    EXPECT_EQ(host.events.back(), "start");
  }
  EXPECT_TRUE(desktop.calls.empty()) << "no key, no switch, no question";
  // Rights that cannot be read, or the same rights: the tick acts as ever.
  processes.processes[7].integrity = std::nullopt;
  EXPECT_EQ(withRights.TimerExpire().action, StepAction::WindowShown);
  desktop.foreground = kP;
  processes.ownIntegrity = fakes::kHighIntegrity;
  processes.processes[8].integrity = fakes::kHighIntegrity;
  EXPECT_EQ(withRights.TimerExpire().action, StepAction::WindowShown);
}

}  // namespace
}  // namespace gyrandel
