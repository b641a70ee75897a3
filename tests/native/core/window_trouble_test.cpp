#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/checkable_list.h"
#include "core/rotation_list.h"
#include "core/rotation_step.h"
#include "core/window_trouble.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_event_log.h"
#include "tests/fakes/fake_rotation.h"

namespace gyrandel {
namespace {

using fakes::FakeEventLog;
using fakes::LoggedEvent;

constexpr WindowHandle kMap = 0x0001002A;
constexpr WindowHandle kClock = 0x00020010;

TroubleWindow Map() { return {kMap, "viewer.exe", "Viewer", "Traffic Map"}; }
TroubleWindow Clock() { return {kClock, "clock.exe", "Clock", "Clock"}; }

LoggedEvent Line(const char* event, const std::string& details) { return {event, details}; }
const std::string kMapFields = "0x0001002A\tviewer.exe\tViewer\tTraffic Map";
const std::string kClockFields = "0x00020010\tclock.exe\tClock\tClock";

TEST(LogHandleText, EightHexDigits) {
  EXPECT_EQ(LogHandleText(0x0001002A), "0x0001002A");
  EXPECT_EQ(LogHandleText(0), "0x00000000");
  EXPECT_EQ(LogHandleText(0xFFFFFFFF), "0xFFFFFFFF");
  EXPECT_EQ(LogHandleText(0xabcdef), "0x00ABCDEF");
}

class WindowTroubleTest : public testing::Test {
 protected:
  FakeEventLog log;
  EventLog* logOn = &log;
  WindowTroubleLog trouble{[this] { return logOn; }};
};

TEST_F(WindowTroubleTest, EachTroubleIsWrittenWhenItStartsAndRecoveryOnce) {
  trouble.Trouble(Map(), WindowTrouble::NotResponding);
  trouble.Trouble(Map(), WindowTrouble::NotResponding);
  trouble.Trouble(Clock(), WindowTrouble::Refused);
  trouble.Trouble(Clock(), WindowTrouble::Refused);
  trouble.CameForward(kMap);
  trouble.CameForward(kMap);
  trouble.CameForward(kClock);
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{
                            Line("passed over", "not responding\t" + kMapFields),
                            Line("refused", kClockFields),
                            Line("recovered", kMapFields),
                            Line("recovered", kClockFields),
                        }));
}

TEST_F(WindowTroubleTest, AWindowWhoseTroubleChangesIsWrittenAgain) {
  trouble.Trouble(Map(), WindowTrouble::NotResponding);
  trouble.Trouble(Map(), WindowTrouble::Refused);
  trouble.Trouble(Map(), WindowTrouble::NotResponding);
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{
                            Line("passed over", "not responding\t" + kMapFields),
                            Line("refused", kMapFields),
                            Line("passed over", "not responding\t" + kMapFields),
                        }));
}

TEST_F(WindowTroubleTest, HigherRightsAreWrittenOnceAndNeverRecover) {
  trouble.Trouble(Map(), WindowTrouble::HigherRights);
  trouble.CameForward(kMap);
  trouble.Trouble(Map(), WindowTrouble::HigherRights);
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{
                            Line("passed over", "higher rights\t" + kMapFields),
                        }));
  // Gone and back (a new window with the same handle): written again.
  trouble.KeepOnly([](WindowHandle) { return false; });
  trouble.Trouble(Map(), WindowTrouble::HigherRights);
  EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(WindowTroubleTest, AWindowThatGoesAwayIsForgottenWithoutALine) {
  trouble.Trouble(Map(), WindowTrouble::NotResponding);
  trouble.Trouble(Clock(), WindowTrouble::NotResponding);
  trouble.KeepOnly([](WindowHandle window) { return window == kClock; });
  trouble.CameForward(kMap);
  trouble.CameForward(kClock);
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{
                            Line("passed over", "not responding\t" + kMapFields),
                            Line("passed over", "not responding\t" + kClockFields),
                            Line("recovered", kClockFields),
                        }));
}

TEST_F(WindowTroubleTest, TabsAndLineBreaksInTheTextsCannotAddFields) {
  trouble.Trouble({kMap, "a\tb.exe", "Cl\tass", "Two\r\nlines\tand a tab"}, WindowTrouble::Refused);
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].details, "0x0001002A\ta b.exe\tCl ass\tTwo  lines and a tab");
}

TEST_F(WindowTroubleTest, WhileTheLogIsOffNothingIsWrittenAndNothingIsRepeatedLater) {
  logOn = nullptr;
  trouble.Trouble(Map(), WindowTrouble::NotResponding);
  logOn = &log;
  trouble.Trouble(Map(), WindowTrouble::NotResponding);
  EXPECT_TRUE(log.events.empty());
}

// The main window's part in a tick, as it feeds the tracker: what the step passed over, then the
// window it brought forward (here no show check follows, so it has come forward).
class TroubleWeekTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const fakes::FakeWindow& w : {fakes::FakeWindow{kMap, "Viewer", "Traffic Map"},
                                       fakes::FakeWindow{kClock, "Clock", "Clock"},
                                       fakes::FakeWindow{kHung, "Board", "Departures"}}) {
      desktop.Add(w);
      list.Append("", {HandleText(w.handle), w.className, w.title}, true, 0);
    }
  }

  void Tick() {
    desktop.calls.clear();
    const StepOutcome outcome = step.TimerExpire();
    trouble.StepDone(outcome, [this](WindowHandle window) {
      ++describes;
      const fakes::FakeWindow& w = desktop.Window(window);
      return TroubleWindow{window, "board.exe", w.className, w.title};
    });
    if (outcome.action == StepAction::WindowShown) trouble.CameForward(outcome.window);
  }

  static constexpr WindowHandle kHung = 0x00030200;
  fakes::FakeDesktop desktop;
  InMemoryCheckableList list;
  fakes::FakeRotationHost host;
  fakes::FakeIdleNotice idle{900};
  RotationStep step{desktop, list, host, idle};
  FakeEventLog log;
  WindowTroubleLog trouble{[this] { return static_cast<EventLog*>(&log); }};
  int describes = 0;
};

TEST_F(TroubleWeekTest, AWeekOfTicksWithOneHungWindowLeavesTwoLines) {
  constexpr int kTicksPerDay = 24 * 60 * 60 / 4;
  // Hung from the second day to the sixth, then it answers again.
  for (int tick = 0; tick < 7 * kTicksPerDay; ++tick) {
    desktop.Window(kHung).hung = tick >= kTicksPerDay && tick < 6 * kTicksPerDay;
    Tick();
  }
  const std::string fields = "0x00030200\tboard.exe\tBoard\tDepartures";
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{
                            Line("passed over", "not responding\t" + fields),
                            Line("recovered", fields),
                        }));
  EXPECT_EQ(describes, 1) << "the hung window's texts were read on every tick";
}

}  // namespace
}  // namespace gyrandel
