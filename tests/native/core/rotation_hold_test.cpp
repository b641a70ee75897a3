// The rotation held on the window in front: by the user's pause, while the computer is in use,
// while the session is locked; and "Next Window".
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rotation_step.h"
#include "core/use_hold.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_rotation.h"

namespace gyrandel {
namespace {

using fakes::FakeDesktop;
using fakes::FakeIdleNotice;
using fakes::FakeRotationHost;

constexpr WindowHandle kP = 101;
constexpr WindowHandle kQ = 102;
constexpr WindowHandle kR = 103;
constexpr WindowHandle kIdle = 900;

class RotationHoldTest : public testing::Test {
 protected:
  void SetUp() override {
    desktop.idleNotice = kIdle;
    for (WindowHandle w : {kP, kQ, kR}) {
      desktop.Add({w, "Class", "Title"});
      list.Append("", {std::to_string(w), "Class", "Title"}, true, 0);
    }
    desktop.foreground = kP;
    useHold.SetResumeSeconds(2);
  }

  void At(std::uint32_t ms) { desktop.tickCount = ms; }
  // Someone moves the mouse at `ms`.
  void UseAt(std::uint32_t ms) { desktop.lastInputTick = ms; }

  // A tick at `ms`: the window it brought forward, 0 when none.
  WindowHandle TickAt(std::uint32_t ms) {
    At(ms);
    const StepOutcome outcome = step.TimerExpire();
    return outcome.action == StepAction::WindowShown ? outcome.window : 0;
  }

  FakeDesktop desktop;
  InMemoryCheckableList list;
  FakeRotationHost host;
  FakeIdleNotice idle{kIdle};
  UseHold useHold{desktop};
  OwnInputMarking marked{desktop, useHold};
  RotationStep step{marked, list, host, idle, &useHold};
};

TEST_F(RotationHoldTest, InputDuringTheIntervalHoldsUntilTheResumeSecondsPassWithoutInput) {
  ASSERT_EQ(TickAt(1000), kQ);
  UseAt(1500);
  At(2000);
  desktop.calls.clear();
  StepOutcome outcome = step.TimerExpire();
  EXPECT_EQ(outcome.action, StepAction::Held);
  EXPECT_EQ(outcome.holdBegun, HoldReason::InUse);
  EXPECT_TRUE(step.HeldInUse());
  EXPECT_TRUE(desktop.calls.empty()) << "the held window was left";
  EXPECT_EQ(desktop.foreground, kQ);

  // More use; ticks and checks keep the window, and the hold begins only once.
  UseAt(2600);
  for (std::uint32_t ms : {3000u, 4000u, 4599u}) {
    At(ms);
    outcome = step.TimerExpire();
    EXPECT_EQ(outcome.action, StepAction::Held) << ms;
    EXPECT_FALSE(outcome.holdBegun) << ms;
    EXPECT_EQ(step.CheckUse().action, StepAction::Held) << ms;
  }
  EXPECT_TRUE(desktop.calls.empty());

  // Two seconds after the last use the check goes on with the next window.
  At(4600);
  outcome = step.CheckUse();
  EXPECT_EQ(outcome.action, StepAction::WindowShown);
  EXPECT_EQ(outcome.window, kR);
  EXPECT_TRUE(outcome.resumed);
  EXPECT_FALSE(step.HeldInUse());
  EXPECT_EQ(host.events.back(), "start") << "the shown window's interval did not start";
  // Then the rotation runs on as before.
  EXPECT_EQ(TickAt(5600), kP);
}

// Under Wine, a switch that changes the window under a pointer at rest records input right after
// it; so do our own Alt+Esc keys. Ten ticks of such a rotation are never held.
TEST_F(RotationHoldTest, ARotationUnderAPointerAtRestIsNeverHeld) {
  desktop.recordsOwnInput = true;
  desktop.foreground = 555;  // not listed: the first tick presses Alt+Esc
  std::vector<WindowHandle> shown;
  for (std::uint32_t ms = 1000; ms <= 10000; ms += 1000) {
    shown.push_back(TickAt(ms));
    At(ms + 300);
    EXPECT_EQ(step.CheckUse().action, StepAction::Nothing);
  }
  EXPECT_EQ(shown, (std::vector<WindowHandle>{kP, kQ, kR, kP, kQ, kR, kP, kQ, kR, kP}));
}

TEST_F(RotationHoldTest, UseBeforeTheRotationBeganDoesNotHoldIt) {
  host.mainWindowVisible = true;
  UseAt(900);  // the click on Begin Rotation
  At(950);
  EXPECT_EQ(step.TimerExpire().action, StepAction::ListRefreshed);
  host.mainWindowVisible = false;
  EXPECT_EQ(TickAt(1000), kQ);
}

TEST_F(RotationHoldTest, WithTheHoldOffInputNeverHolds) {
  useHold.SetResumeSeconds(0);
  ASSERT_EQ(TickAt(1000), kQ);
  UseAt(1500);
  EXPECT_EQ(TickAt(2000), kR);
}

TEST_F(RotationHoldTest, PauseHoldsUntilResumeWhichShowsTheNextWindowAtOnce) {
  ASSERT_EQ(TickAt(1000), kQ);
  StepOutcome outcome = step.Pause();
  EXPECT_EQ(outcome.holdBegun, HoldReason::User);
  EXPECT_TRUE(step.Paused());
  EXPECT_FALSE(step.Pause().holdBegun) << "a second pause began another hold";
  desktop.calls.clear();
  host.events.clear();
  for (std::uint32_t ms : {2000u, 3000u, 4000u}) EXPECT_EQ(TickAt(ms), 0u) << ms;
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_EQ(host.events, (std::vector<std::string>{"refresh", "refresh", "refresh"}));

  At(4500);
  outcome = step.Resume();
  EXPECT_EQ(outcome.action, StepAction::WindowShown);
  EXPECT_EQ(outcome.window, kR);
  EXPECT_TRUE(outcome.resumed);
  EXPECT_FALSE(step.Paused());
  EXPECT_EQ(step.Resume().action, StepAction::Nothing) << "resumed twice";
  EXPECT_EQ(TickAt(5500), kP);
}

TEST_F(RotationHoldTest, NextShowsTheNextWindowAtOnceAndRestartsItsInterval) {
  host.rules[kR].seconds = 9;
  ASSERT_EQ(TickAt(1000), kQ);
  host.startSeconds.clear();
  At(1500);
  StepOutcome outcome = step.Next();
  EXPECT_EQ(outcome.action, StepAction::WindowShown);
  EXPECT_EQ(outcome.window, kR);
  EXPECT_FALSE(outcome.resumed);
  EXPECT_EQ(host.startSeconds, (std::vector<int>{9}));

  // While paused: the window changes, the pause stays.
  step.Pause();
  outcome = step.Next();
  EXPECT_EQ(outcome.window, kP);
  EXPECT_TRUE(step.Paused());
  EXPECT_EQ(host.startSeconds, (std::vector<int>{9, 4}));
  EXPECT_EQ(TickAt(3000), 0u) << "the pause ended";

  // A hold for use ends: the user moved on.
  step.Resume();
  UseAt(3600);
  At(4000);
  ASSERT_EQ(step.TimerExpire().holdBegun, HoldReason::InUse);
  EXPECT_NE(step.Next().window, 0u);
  EXPECT_FALSE(step.HeldInUse());
}

TEST_F(RotationHoldTest, RestoringTheMainWindowEndsEveryHoldButTheSessions) {
  ASSERT_EQ(TickAt(1000), kQ);
  step.Pause();
  host.mainWindowVisible = true;
  At(2000);
  EXPECT_EQ(step.TimerExpire().action, StepAction::ListRefreshed);
  EXPECT_FALSE(step.Paused());
  host.mainWindowVisible = false;
  EXPECT_NE(TickAt(3000), 0u) << "the pause outlived the main window";

  step.Pause();
  step.Stop();
  EXPECT_FALSE(step.Paused());

  step.SessionWaiting(true);
  step.Stop();
  EXPECT_TRUE(step.Held()) << "a locked session stopped waiting";
}

TEST_F(RotationHoldTest, ALockedSessionWaitsAndUnlockShowsTheNextWindow) {
  ASSERT_EQ(TickAt(1000), kQ);
  StepOutcome outcome = step.SessionWaiting(true);
  EXPECT_EQ(outcome.holdBegun, HoldReason::SessionLocked);
  EXPECT_EQ(step.SessionWaiting(true).action, StepAction::Nothing);
  desktop.calls.clear();
  EXPECT_EQ(TickAt(2000), 0u);
  EXPECT_EQ(TickAt(3000), 0u);
  // Resume and the end of a hold for use do not show anything while the session waits.
  step.Pause();
  EXPECT_EQ(step.Resume().action, StepAction::Held);
  EXPECT_TRUE(desktop.calls.empty());

  UseAt(3400);  // the password
  At(3500);
  outcome = step.SessionWaiting(false);
  EXPECT_EQ(outcome.action, StepAction::WindowShown);
  EXPECT_EQ(outcome.window, kR);
  EXPECT_TRUE(outcome.resumed);
  EXPECT_EQ(TickAt(4500), kP) << "the unlock was taken for use";
}

TEST_F(RotationHoldTest, UnlockWhilePausedStaysPaused) {
  ASSERT_EQ(TickAt(1000), kQ);
  step.Pause();
  step.SessionWaiting(true);
  desktop.calls.clear();
  EXPECT_EQ(step.SessionWaiting(false).action, StepAction::Held);
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_TRUE(step.Paused());
}

TEST_F(RotationHoldTest, ALockWithTheMainWindowShownBeginsNoHold) {
  host.mainWindowVisible = true;
  EXPECT_EQ(step.TimerExpire().action, StepAction::ListRefreshed);
  EXPECT_FALSE(step.SessionWaiting(true).holdBegun);
  EXPECT_FALSE(step.SessionWaiting(false).resumed);
  EXPECT_TRUE(desktop.calls.empty());
}

TEST(HoldReasonTextTest, Texts) {
  EXPECT_STREQ(HoldReasonText(HoldReason::User), "user");
  EXPECT_STREQ(HoldReasonText(HoldReason::InUse), "in use");
  EXPECT_STREQ(HoldReasonText(HoldReason::SessionLocked), "session locked");
}

}  // namespace
}  // namespace gyrandel
