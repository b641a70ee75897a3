#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/inventory.h"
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

constexpr WindowHandle kP = 101;
constexpr WindowHandle kQ = 102;
constexpr WindowHandle kR = 103;
constexpr WindowHandle kIdle = 900;

std::vector<DesktopCall> Concat(std::vector<std::vector<DesktopCall>> parts) {
  std::vector<DesktopCall> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<DesktopCall> Bring(WindowHandle w, ShowCommand command = ShowCommand::Show) {
  return {DesktopCall::Show(w, command), DesktopCall::Foreground(w)};
}

std::vector<DesktopCall> IdleInFront() { return {DesktopCall::Foreground(kIdle)}; }

struct Row {
  std::string handle;
  bool checked;
  bool iconic = false;
};

class RotationStepTest : public testing::Test {
 protected:
  void SetRows(const std::vector<Row>& rows) {
    for (const auto& row : rows) {
      list.Append("", {row.handle, "Class", "Title"}, row.checked, 0);
      WindowHandle h = 0;
      if (std::sscanf(row.handle.c_str(), "%u", &h) == 1 && desktop.Find(h) == nullptr) {
        fakes::FakeWindow w{h, "Class", "Title"};
        w.iconic = row.iconic;
        desktop.Add(w);
      }
    }
  }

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
        StepCase{"NextAfterForeground", kAllChecked, kQ, Bring(kR), 2, false},
        StepCase{"WrapsAfterLast", kAllChecked, kR, Bring(kP), 0, false},
        StepCase{"SkipsUnchecked", {{"101", true}, {"102", false}, {"103", true}}, kP, Bring(kR),
                 2, false},
        StepCase{"SkipsUncheckedAcrossWrap", {{"101", false}, {"102", true}, {"103", true}}, kR,
                 Bring(kQ), 1, false},
        StepCase{"ForegroundNotListed", kAllChecked, 555, Concat({AltEscapeCalls(), Bring(kP)}), 0,
                 false},
        // With nothing in front, handle text "0" must not match rows whose numbers hold a 0.
        StepCase{"NoForegroundWindow", kAllChecked, 0, Concat({AltEscapeCalls(), Bring(kP)}), 0,
                 false},
        StepCase{"ForegroundInsideLongerHandle", {{"5123", true}, {"12", true}, {"7", true}}, 51,
                 Concat({AltEscapeCalls(), Bring(5123)}), 0, false},
        StepCase{"MinimizedIsRestored", {{"101", true}, {"102", true, true}}, kP,
                 Bring(kQ, ShowCommand::Restore), 1, false},
        StepCase{"EmptyList", {}, 0, Concat({AltEscapeCalls(), IdleInFront()}), 0, true},
        StepCase{"AllUncheckedForegroundListed", {{"101", false}, {"102", false}}, kP,
                 IdleInFront(), 1, true},
        StepCase{"AllUncheckedForegroundElsewhere", {{"101", false}, {"102", false}}, kIdle,
                 Concat({AltEscapeCalls(), IdleInFront()}), 0, true},
        StepCase{"UnreadableHandlePressesAltEscape", {{"abc", true}}, 0,
                 Concat({AltEscapeCalls(), AltEscapeCalls()}), 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotationStepTest, MainWindowShownOnlyRefreshes) {
  SetRows(kAllChecked);
  desktop.foreground = kP;
  host.mainWindowVisible = true;
  step.TimerExpire();
  EXPECT_EQ(host.events, std::vector<std::string>{"refresh"});
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_EQ(step.RotationIndex(), -1);
}

TEST_F(RotationStepTest, RepeatOfLastWindowPressesAltEscapeWhenSeveralEligible) {
  SetRows(kAllChecked);
  desktop.foreground = kP;
  desktop.refuseForeground = true;  // Q never comes forward

  step.TimerExpire();
  EXPECT_EQ(desktop.calls, Bring(kQ));
  EXPECT_EQ(step.LastShownWindow(), kQ);

  desktop.calls.clear();
  step.TimerExpire();
  EXPECT_EQ(desktop.calls, AltEscapeCalls());
  EXPECT_EQ(step.LastShownWindow(), kPressAltEscape);

  desktop.calls.clear();
  step.TimerExpire();
  EXPECT_EQ(desktop.calls, Bring(kQ));
}

TEST_F(RotationStepTest, SingleEligibleWindowShownEveryTick) {
  SetRows({{"101", false}, {"102", true}, {"103", false}});
  desktop.foreground = kQ;
  for (int tick = 0; tick < 3; ++tick) {
    desktop.calls.clear();
    step.TimerExpire();
    EXPECT_EQ(desktop.calls, Bring(kQ)) << "tick " << tick;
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

}  // namespace
}  // namespace gyrandel
