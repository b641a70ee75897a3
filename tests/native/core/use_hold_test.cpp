#include "core/use_hold.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/fakes/fake_desktop.h"

namespace gyrandel {
namespace {

using fakes::FakeDesktop;

class UseHoldTest : public testing::Test {
 protected:
  // The clock at `ms` after the start of the test.
  void At(std::uint32_t ms) { desktop.tickCount = start + ms; }
  void InputAt(std::uint32_t ms) { desktop.lastInputTick = start + ms; }

  // Near the wrap of the tick count, so that every case also crosses it.
  std::uint32_t start = 0xFFFFF000u;
  FakeDesktop desktop;
  UseHold hold{desktop};
  OwnInputMarking marked{desktop, hold};

  void SetUp() override {
    desktop.Add({101, "Class", "Title"});
    At(0);
    InputAt(0);
    hold.SetResumeSeconds(2);
    hold.Switched();
  }
};

TEST_F(UseHoldTest, ResumeSecondsOutsideTheRangeTurnTheHoldOff) {
  const struct {
    int seconds;
    int kept;
  } cases[] = {{1, 1}, {30, 30}, {3600, 3600}, {0, 0}, {3601, 0}, {-5, 0}};
  for (const auto& c : cases) {
    hold.SetResumeSeconds(c.seconds);
    EXPECT_EQ(hold.ResumeSeconds(), c.kept) << c.seconds;
    EXPECT_EQ(hold.On(), c.kept != 0) << c.seconds;
  }
}

TEST_F(UseHoldTest, InputAfterTheSwitchIsUseAndInputBeforeItIsNot) {
  At(500);
  EXPECT_FALSE(hold.UsedSinceSwitch()) << "no input at all";
  InputAt(400);
  At(1000);
  EXPECT_TRUE(hold.UsedSinceSwitch());
  hold.Switched();
  At(2000);
  EXPECT_FALSE(hold.UsedSinceSwitch()) << "the same input again after the next switch";
}

// A switch that puts another window under the pointer records input a few ms after it; our keys
// record input at once. Neither is use, up to kOwnInputMs after the call; later input is.
TEST_F(UseHoldTest, InputRightAfterOurOwnSwitchesAndKeysIsNotUse) {
  desktop.recordsOwnInput = true;
  for (std::uint32_t tick = 1000; tick <= 10000; tick += 1000) {
    At(tick);
    ASSERT_FALSE(hold.UsedSinceSwitch()) << tick;
    ASSERT_TRUE(marked.SetForegroundWindow(101));
    SendAltEscape(marked);
    hold.Switched();
  }
  At(10500);
  EXPECT_FALSE(hold.UsedSinceSwitch());

  const struct {
    std::uint32_t after;  // ms after the end of our own call
    bool use;
  } cases[] = {{0, false}, {3, false}, {kOwnInputMs, false}, {kOwnInputMs + 1, true}, {900, true}};
  for (const auto& c : cases) {
    desktop.recordsOwnInput = false;
    At(20000);
    hold.Switched();
    marked.ShowWindow(101, ShowCommand::Show);
    InputAt(20000 + c.after);
    At(21000);
    EXPECT_EQ(hold.UsedSinceSwitch(), c.use) << c.after << " ms after";
  }
}

// The last-input time keeps only the latest input: the user's, right before our own input hides
// it, must still count.
TEST_F(UseHoldTest, UseRightBeforeOurOwnInputIsNotLost) {
  desktop.recordsOwnInput = true;
  InputAt(400);
  At(500);
  ASSERT_TRUE(marked.ForceForegroundWindow(101));
  At(1000);
  EXPECT_EQ(desktop.lastInputTick, start + 503);
  EXPECT_TRUE(hold.UsedSinceSwitch());
}

// A kiosk left alone for weeks: the last use lies more than half the tick count's range back.
TEST_F(UseHoldTest, AUseFromWeeksAgoDoesNotHoldTheRotation) {
  InputAt(400);
  At(500);
  ASSERT_TRUE(hold.UsedSinceSwitch());
  for (std::uint32_t later : {0x80000000u, 0x80000000u + 500u, 0xC0000000u}) {
    At(later);
    hold.Switched();
    At(later + 1000);
    EXPECT_FALSE(hold.UsedSinceSwitch()) << later;
    EXPECT_FALSE(hold.QuietLongEnough()) << later;
    At(later + 2000);
    EXPECT_TRUE(hold.QuietLongEnough()) << later;
  }
}

TEST_F(UseHoldTest, QuietForTheResumeSecondsAfterTheLastUse) {
  InputAt(1000);
  const struct {
    std::uint32_t at;
    bool quiet;
  } cases[] = {{1500, false}, {2999, false}, {3000, true}, {5000, true}};
  for (const auto& c : cases) {
    At(c.at);
    EXPECT_EQ(hold.QuietLongEnough(), c.quiet) << c.at;
  }
  // Our own input in the quiet time does not start it again.
  desktop.recordsOwnInput = true;
  At(2500);
  ASSERT_TRUE(marked.SetForegroundWindow(101));
  At(3000);
  EXPECT_TRUE(hold.QuietLongEnough());
}

}  // namespace
}  // namespace gyrandel
