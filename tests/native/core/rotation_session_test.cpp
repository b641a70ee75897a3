// The rotation session as the main window drives it: whole ticks with their timers and show
// checks, pause, hold for use, session lock and resume, the tray tip and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/checkable_list.h"
#include "core/rotation_list.h"
#include "core/rotation_session.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_event_log.h"
#include "tests/fakes/fake_processes.h"
#include "tests/fakes/fake_rotation.h"
#include "tests/fakes/fake_session.h"

namespace gyrandel {
namespace {

using fakes::DesktopCall;
using fakes::FakeDesktop;
using fakes::FakeEventLog;
using fakes::FakeTimer;
using fakes::LoggedEvent;

constexpr WindowHandle kP = 101;
constexpr WindowHandle kQ = 102;
constexpr WindowHandle kR = 103;
constexpr WindowHandle kThief = 200;
constexpr WindowHandle kIdle = 900;

LoggedEvent Line(const char* event, const std::string& details = {}) { return {event, details}; }

class RotationSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    desktop.idleNotice = kIdle;
    std::uint32_t process = 10;
    for (WindowHandle w : {kP, kQ, kR}) {
      desktop.Add({w, "Class", "Title " + std::to_string(w), true, false, 0, process});
      processes.processes[process] = {1, "C:\\app" + std::to_string(w) + ".exe",
                                      fakes::kMediumIntegrity};
      list.Append("", {HandleText(w), "Class", "Title " + std::to_string(w)}, true, 0);
      ++process;
    }
    desktop.Add({kThief, "Thief", "Thief", true, false, 0, 99});
    desktop.foreground = kP;
    host.onRefresh = [this] {
      std::vector<std::string> lines;
      for (const auto& row : list.Rows())
        lines.push_back(row.subItems[0] + '\t' + row.subItems[1] + '\t' + row.subItems[2]);
      session.TakeWindowLines(lines);
      session.ListMerged();
    };
    session.Start(4);
  }

  // The main window goes to the tray at `seconds`, as Begin Rotation and Minimize do.
  void ToTray(int seconds = 4) {
    host.mainWindowVisible = false;
    session.GoToTray(seconds, true);
    session.FollowHoldOptions(true, keepDisplayOn);
  }

  // The main timer fires at `ms`; with the show check that follows, when it is armed.
  void TickAt(std::uint32_t ms) {
    desktop.tickCount = ms;
    ASSERT_TRUE(mainTimer.enabled);
    session.TimerExpire();
    if (showCheck.enabled) {
      desktop.tickCount = ms + kShowCheckDelayMs;
      session.ShowCheckExpire();
    }
  }

  FakeDesktop desktop;
  fakes::FakeProcesses processes;
  InMemoryCheckableList list;
  fakes::FakeIdleNotice idle{kIdle};
  FakeTimer mainTimer;
  FakeTimer showCheck;
  FakeTimer useCheck;
  FakeTimer hoursTimer;
  // The local wall clock; Monday noon unless a test sets it.
  WallClockTime clock{0, 12, 0, 0, 0};
  fakes::FakeSessionHost host;
  FakeEventLog log;
  bool keepDisplayOn = false;
  RotationSession session{{.system = desktop,
                           .windowList = list,
                           .idleNotice = idle,
                           .timers = {mainTimer, showCheck, useCheck, &hoursTimer},
                           .host = host,
                           .processes = &processes,
                           .log = [this] { return static_cast<EventLog*>(&log); },
                           .localTime = [this] { return clock; }}};
};

TEST_F(RotationSessionTest, AWholeTickShowsTheNextWindowAndChecksItAMomentLater) {
  EXPECT_EQ(mainTimer.interval, 4000u);
  EXPECT_TRUE(mainTimer.enabled) << "the list refreshes while the main window is shown";
  ToTray();
  desktop.tickCount = 1000;
  session.TimerExpire();
  EXPECT_EQ(desktop.foreground, kQ);
  EXPECT_TRUE(showCheck.enabled);
  EXPECT_EQ(showCheck.changes, std::vector<std::string>{"on"});
  EXPECT_EQ(mainTimer.interval, 4000u);
  EXPECT_TRUE(mainTimer.enabled);
  desktop.calls.clear();
  session.ShowCheckExpire();
  EXPECT_FALSE(showCheck.enabled);
  EXPECT_TRUE(desktop.calls.empty()) << "in front: no second try";
  EXPECT_EQ(session.TrayTip(), "Gyrandel");
  EXPECT_EQ(log.events, std::vector<LoggedEvent>{Line("rotation begun")});
  EXPECT_EQ(session.ProgramNameOf(kQ), "app102.exe");
}

TEST_F(RotationSessionTest, WhileTheMainWindowIsShownATickOnlyRefreshes) {
  int refreshes = 0;
  const auto fill = host.onRefresh;
  host.onRefresh = [&] {
    ++refreshes;
    fill();
  };
  session.TimerExpire();
  session.TogglePause();
  session.Next();
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_FALSE(session.Paused());
  EXPECT_TRUE(log.events.empty());
}

TEST_F(RotationSessionTest, ARefusedWindowIsLoggedOnceAndNamedInTheTipUntilAWindowComesForward) {
  ToTray();
  desktop.Window(kQ).handsForegroundTo = kThief;
  TickAt(1000);
  ASSERT_TRUE(showCheck.enabled) << "the second try's check";
  session.ShowCheckExpire();
  EXPECT_FALSE(showCheck.enabled);
  EXPECT_EQ(host.tips.back(), "Gyrandel - Title 102 did not come to the front");
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[1], Line("refused", "0x00000066\tapp102.exe\tClass\tTitle 102"));
  desktop.Window(kQ).handsForegroundTo = 0;
  desktop.foreground = kQ;
  TickAt(5000);
  EXPECT_EQ(desktop.foreground, kR);
  EXPECT_EQ(host.tips.back(), "Gyrandel");
  EXPECT_EQ(session.ShowReports().Reports().size(), 1u);
}

TEST_F(RotationSessionTest, ARulesDisplayTimeRunsOnceAndTheMainSecondsApplyAfterIt) {
  WindowRule rule;
  rule.windowClass = "Class";
  rule.captionPattern = "Title 102";
  rule.seconds = 9;
  session.SetRules({rule});
  ToTray();
  TickAt(1000);
  ASSERT_EQ(desktop.foreground, kQ);
  EXPECT_EQ(mainTimer.interval, 9000u);
  session.SetMainSeconds(6);
  EXPECT_EQ(mainTimer.interval, 9000u) << "the running display time stays";
  TickAt(10000);
  EXPECT_EQ(desktop.foreground, kR);
  EXPECT_EQ(mainTimer.interval, 6000u);
  // Back from the tray during a display time: the list refreshes at the main pace.
  TickAt(16000);
  TickAt(22000);
  ASSERT_EQ(mainTimer.interval, 9000u);
  host.mainWindowVisible = true;
  session.BackFromTray();
  EXPECT_EQ(mainTimer.interval, 6000u);
}

TEST_F(RotationSessionTest, ReloadedSecondsApplyFromTheNextIntervalOn) {
  ToTray(20);
  TickAt(1000);
  ASSERT_EQ(mainTimer.interval, 20000u);
  const std::size_t changes = mainTimer.changes.size();
  session.SetMainSecondsFromNextInterval(1);
  EXPECT_EQ(mainTimer.changes.size(), changes) << "the running interval was restarted";
  EXPECT_EQ(session.MainSeconds(), 1);
  TickAt(21000);
  EXPECT_EQ(mainTimer.interval, 1000u) << "the new seconds did not take over";
  // Back from the tray before the next tick: the list refreshes at the new pace.
  session.SetMainSecondsFromNextInterval(3);
  host.mainWindowVisible = true;
  session.BackFromTray();
  EXPECT_EQ(mainTimer.interval, 3000u);
}

TEST_F(RotationSessionTest, APauseHoldsTheWindowInFrontUntilResumed) {
  ToTray();
  TickAt(1000);
  session.TogglePause();
  EXPECT_TRUE(session.Paused());
  EXPECT_EQ(host.tips.back(), "Gyrandel - paused");
  TickAt(5000);
  TickAt(9000);
  EXPECT_EQ(desktop.foreground, kQ);
  session.TogglePause();
  EXPECT_FALSE(session.Paused());
  EXPECT_EQ(desktop.foreground, kR) << "the next window comes at once";
  EXPECT_EQ(host.tips.back(), "Gyrandel");
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("rotation begun"), Line("paused", "user"),
                                                  Line("resumed")}));
}

TEST_F(RotationSessionTest, UseHoldsTheRotationAndTheUseCheckResumesItOnceItIsQuiet) {
  session.SetResumeSeconds(2);
  keepDisplayOn = true;
  ToTray();
  EXPECT_TRUE(useCheck.enabled);
  EXPECT_TRUE(host.displayRequired);
  TickAt(1000);
  ASSERT_EQ(desktop.foreground, kQ);
  desktop.lastInputTick = 3000;  // someone moves the mouse
  TickAt(5000);
  EXPECT_EQ(desktop.foreground, kQ);
  EXPECT_EQ(host.tips.back(), "Gyrandel - paused while in use");
  desktop.tickCount = 4500;
  session.UseCheckExpire();
  EXPECT_EQ(desktop.foreground, kQ) << "1.5 s without input";
  desktop.tickCount = 5100;
  session.UseCheckExpire();
  EXPECT_EQ(desktop.foreground, kR);
  EXPECT_EQ(host.tips.back(), "Gyrandel");
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("rotation begun"), Line("paused", "in use"),
                                                  Line("resumed")}));
  host.mainWindowVisible = true;
  session.BackFromTray();
  EXPECT_FALSE(useCheck.enabled);
  EXPECT_FALSE(host.displayRequired);
  EXPECT_EQ(log.events.back(), Line("rotation stopped"));
}

TEST_F(RotationSessionTest, ALockedSessionHoldsAndTheUnlockResumes) {
  ToTray();
  TickAt(1000);
  session.SessionChanged(static_cast<std::uint32_t>(SessionEvent::Lock));
  TickAt(5000);
  EXPECT_EQ(desktop.foreground, kQ);
  EXPECT_EQ(host.tips.back(), "Gyrandel") << "nobody sees a locked session's tip";
  session.SessionChanged(static_cast<std::uint32_t>(SessionEvent::Unlock));
  EXPECT_EQ(desktop.foreground, kR);
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("rotation begun"),
                                                  Line("paused", "session locked"),
                                                  Line("resumed")}));
}

// A hold from outside, as the session's lock is: held until its reason ends, with the pause.
TEST_F(RotationSessionTest, AHoldFromOutsideLastsUntilItsReasonAndEveryOtherEnds) {
  ToTray();
  TickAt(1000);
  session.SetHeld(HoldReason::SessionLocked, true);
  session.TogglePause();
  TickAt(5000);
  session.SetHeld(HoldReason::SessionLocked, false);
  EXPECT_EQ(desktop.foreground, kQ) << "still paused";
  EXPECT_EQ(host.tips.back(), "Gyrandel - paused");
  session.TogglePause();
  EXPECT_EQ(desktop.foreground, kR);
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("rotation begun"),
                                                  Line("paused", "session locked"),
                                                  Line("paused", "user"), Line("resumed")}));
}

TEST_F(RotationSessionTest, ASessionLockedAtStartWaitsFromTheFirstTick) {
  session.SessionStarted(true, false);
  ToTray();
  TickAt(1000);
  EXPECT_EQ(desktop.foreground, kP);
  session.SessionChanged(static_cast<std::uint32_t>(SessionEvent::Unlock));
  EXPECT_EQ(desktop.foreground, kQ);
}

TEST_F(RotationSessionTest, BackFromTheTrayEverythingStopsAndTheIdleNoticeGoes) {
  for (int i = 0; i < list.Count(); ++i) list.SetChecked(i, false);
  ToTray();
  TickAt(1000);
  ASSERT_TRUE(idle.visible);
  session.TogglePause();
  host.mainWindowVisible = true;
  session.BackFromTray();
  EXPECT_FALSE(idle.visible);
  EXPECT_FALSE(session.Paused());
  EXPECT_FALSE(showCheck.enabled);
  EXPECT_EQ(host.tips.back(), "Gyrandel");
  session.BackFromTray();
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("rotation begun"), Line("paused", "user"),
                                                  Line("rotation stopped")}));
  session.Shutdown();
  EXPECT_FALSE(mainTimer.enabled);
}

// A tick that throws: the host decides, and the timer still runs for the next tick.
TEST_F(RotationSessionTest, AFailedTickIsHandedToTheHostAndTheTimerRunsOn) {
  ToTray();
  desktop.onTitleRead = [](WindowHandle) { throw std::runtime_error("fault"); };
  host.onRefresh = [] { throw std::runtime_error("fault"); };
  session.TimerExpire();
  EXPECT_EQ(host.tickFailures, 1);
  EXPECT_TRUE(mainTimer.enabled);
  host.rethrow = true;
  EXPECT_THROW(session.TimerExpire(), std::runtime_error);
}

// An elevated window in front drops our input: nothing is sent, one line says why, and the
// rotation goes on once it is no longer in front.
TEST_F(RotationSessionTest, AWindowWithHigherRightsInFrontHoldsTheRotationWithOneLine) {
  desktop.Add({kThief + 1, "Console", "Administrator", true, false, 0, 77});
  processes.processes[77] = {1, "C:\\admin.exe", fakes::kHighIntegrity};
  ToTray();
  desktop.foreground = kThief + 1;
  desktop.calls.clear();
  TickAt(1000);
  TickAt(5000);
  TickAt(9000);
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_FALSE(showCheck.enabled);
  EXPECT_EQ(log.events,
            (std::vector<LoggedEvent>{Line("rotation begun"),
                                      Line("passed over", "higher rights\t0x000000C9\tadmin.exe\t\t")}));
  desktop.foreground = kP;
  TickAt(13000);
  EXPECT_EQ(desktop.foreground, kQ);
}

// A refused switch gets the remedy in the tick; the check after it gives no second one.
TEST_F(RotationSessionTest, ARefusedSwitchGetsOneRemedyPerTick) {
  ToTray();
  desktop.foregroundLocked = true;
  desktop.remedyLifts = true;
  desktop.Window(kQ).handsForegroundTo = kThief;
  TickAt(1000);
  int remedies = 0;
  for (const DesktopCall& call : desktop.calls)
    if (call.kind == DesktopCall::Kind::ForceForeground) ++remedies;
  EXPECT_EQ(remedies, 1);
  EXPECT_FALSE(showCheck.enabled);
  EXPECT_EQ(host.tips.back(), "Gyrandel - Title 102 did not come to the front");
}

class ScriptedSession final : public SessionQuery {
 public:
  SessionFacts facts;
  int asked = 0;
  SessionFacts Current() override {
    ++asked;
    return facts;
  }
};

// Any program can post WM_WTSSESSION_CHANGE: what the system tells decides.
// A rule's "Show As" acts as its window's turn comes, before the window is brought forward.
TEST_F(RotationSessionTest, ARulesShowAsPlacesItsWindowWhenItsTurnComes) {
  desktop.monitors = {{1, {0, 0, 800, 600}, {0, 0, 800, 560}}};
  for (WindowHandle w : {kP, kQ, kR}) desktop.Window(w).monitor = 1;
  WindowRule fill;
  fill.captionPattern = "Title 102";
  fill.show = ShowAs::FillMonitor;
  WindowRule elsewhere;
  elsewhere.captionPattern = "Title 103";
  elsewhere.monitor = 4;
  session.SetRules({fill, elsewhere});
  ToTray();
  desktop.calls.clear();
  TickAt(1000);
  ASSERT_EQ(desktop.foreground, kQ);
  EXPECT_EQ(desktop.Window(kQ).rect, (ScreenRect{0, 0, 800, 600}));
  ASSERT_GE(desktop.calls.size(), 2u);
  EXPECT_EQ(desktop.calls.back().kind, DesktopCall::Kind::SetForegroundWindow)
      << "placed first, then brought forward";
  const ScreenRect before = desktop.Window(kR).rect;
  TickAt(5000);
  TickAt(9000);
  TickAt(13000);
  EXPECT_EQ(desktop.Window(kR).rect, before) << "no monitor 4: it stays where it is";
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), Line("no such monitor", "4")), 1);
}

// "Rotate Each Monitor On Its Own": P and Q lie on monitor 1, R on monitor 2.
class PerMonitorSessionTest : public RotationSessionTest {
 protected:
  void SetUp() override {
    RotationSessionTest::SetUp();
    desktop.monitors = {{1, {0, 0, 800, 600}, {0, 0, 800, 560}},
                        {2, {800, 0, 1600, 600}, {800, 0, 1600, 560}}};
    desktop.Window(kP).monitor = 1;
    desktop.Window(kQ).monitor = 1;
    desktop.Window(kR).monitor = 2;
    desktop.Window(kThief).monitor = 1;
    session.SetPerMonitor(true);
  }
  std::vector<WindowHandle> Shown() const {
    std::vector<WindowHandle> shown;
    for (const DesktopCall& call : desktop.calls)
      if (call.kind == DesktopCall::Kind::SetForegroundWindow) shown.push_back(call.window);
    return shown;
  }
};

TEST_F(PerMonitorSessionTest, EveryMonitorMovesOnAndPauseAndNextActOnAll) {
  WindowRule longer;
  longer.captionPattern = "Title 103";
  longer.seconds = 10;
  session.SetRules({longer});
  ToTray();
  desktop.calls.clear();
  TickAt(1000);
  EXPECT_EQ(Shown(), (std::vector<WindowHandle>{kQ, kR})) << "the monitor in front goes first";
  EXPECT_EQ(mainTimer.interval, 4000u) << "monitor 1 is due first";
  desktop.calls.clear();
  TickAt(5000);
  EXPECT_EQ(Shown(), std::vector<WindowHandle>{kP}) << "monitor 2 shows R for its rule's 10 s";
  desktop.calls.clear();
  session.TogglePause();
  EXPECT_TRUE(session.Paused());
  EXPECT_TRUE(session.HeldFor(HoldReason::User));
  EXPECT_EQ(host.tips.back(), "Gyrandel - paused");
  TickAt(9000);
  TickAt(13000);
  EXPECT_TRUE(Shown().empty());
  session.TogglePause();
  EXPECT_EQ(Shown(), (std::vector<WindowHandle>{kQ, kR}));
  EXPECT_EQ(host.tips.back(), "Gyrandel");
  desktop.calls.clear();
  session.Next();
  EXPECT_EQ(Shown().size(), 2u) << "Next moves every monitor on";
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("rotation begun"), Line("paused", "user"),
                                                  Line("resumed")}));
  host.mainWindowVisible = true;
  session.BackFromTray();
  EXPECT_FALSE(session.Paused());
}

TEST_F(PerMonitorSessionTest, InputHoldsOnlyTheMonitorInUseAndTheTipNamesIt) {
  session.SetResumeSeconds(2);
  ToTray();
  EXPECT_TRUE(useCheck.enabled);
  TickAt(1000);
  ASSERT_EQ(desktop.foreground, kR);
  desktop.tickCount = 1500;
  session.UseCheckExpire();  // the first look at the input
  desktop.lastInputTick = 3000;  // someone types into R, on monitor 2
  desktop.tickCount = 3200;
  session.UseCheckExpire();
  desktop.calls.clear();
  TickAt(5000);
  EXPECT_EQ(Shown(), std::vector<WindowHandle>{kP}) << "monitor 1 goes on";
  EXPECT_EQ(host.tips.back(), "Gyrandel - paused while in use on monitor 2");
  EXPECT_TRUE(session.HeldFor(HoldReason::InUse));
  desktop.calls.clear();
  desktop.tickCount = 5100;
  session.UseCheckExpire();
  EXPECT_EQ(Shown(), std::vector<WindowHandle>{kR}) << "quiet for 2 s: monitor 2 goes on";
  EXPECT_EQ(host.tips.back(), "Gyrandel");
}

TEST_F(PerMonitorSessionTest, ALockHoldsEveryMonitorAndTheUnlockMovesThemOn) {
  ToTray();
  TickAt(1000);
  session.SessionChanged(static_cast<std::uint32_t>(SessionEvent::Lock));
  desktop.calls.clear();
  TickAt(5000);
  EXPECT_TRUE(Shown().empty());
  session.SessionChanged(static_cast<std::uint32_t>(SessionEvent::Unlock));
  EXPECT_EQ(Shown(), (std::vector<WindowHandle>{kR, kP})) << "the monitor in front goes first";
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("rotation begun"),
                                                  Line("paused", "session locked"),
                                                  Line("resumed")}));
}

TEST_F(PerMonitorSessionTest, TheOptionChangedWhileRotatingIsTakenAtTheNextBegin) {
  session.SetPerMonitor(false);
  ToTray();
  session.SetPerMonitor(true);
  desktop.calls.clear();
  TickAt(1000);
  EXPECT_EQ(Shown(), std::vector<WindowHandle>{kQ}) << "one sequence until the rotation begins again";
  host.mainWindowVisible = true;
  session.BackFromTray();
  ToTray();
  desktop.calls.clear();
  TickAt(9000);
  EXPECT_EQ(Shown().size(), 2u);
}

TEST(RotationSessionQueryTest, AForgedLockIsIgnoredAndALostUnlockIsFoundAtTheNextTick) {
  FakeDesktop desktop;
  InMemoryCheckableList list;
  for (WindowHandle w : {kP, kQ, kR}) {
    desktop.Add({w, "Class", "Title"});
    list.Append("", {HandleText(w), "Class", "Title"}, true, 0);
  }
  desktop.foreground = kP;
  fakes::FakeIdleNotice idle{kIdle};
  FakeTimer mainTimer, showCheck, useCheck;
  fakes::FakeSessionHost host;
  host.mainWindowVisible = false;
  FakeEventLog log;
  ScriptedSession system;
  system.facts = {false, false};
  RotationSession session{{.system = desktop,
                           .windowList = list,
                           .idleNotice = idle,
                           .timers = {mainTimer, showCheck, useCheck},
                           .host = host,
                           .log = [&] { return static_cast<EventLog*>(&log); },
                           .sessionQuery = &system}};
  session.GoToTray(4, true);
  session.SessionChanged(static_cast<std::uint32_t>(SessionEvent::Lock));
  EXPECT_EQ(system.asked, 1);
  session.TimerExpire();
  EXPECT_EQ(desktop.foreground, kQ) << "the rotation goes on";

  // A real lock, then an unlock message that came before the system's state changed.
  system.facts = {true, false};
  session.SessionChanged(static_cast<std::uint32_t>(SessionEvent::Lock));
  session.SessionChanged(static_cast<std::uint32_t>(SessionEvent::Unlock));
  session.TimerExpire();
  EXPECT_EQ(desktop.foreground, kQ) << "still locked";
  system.facts = {false, false};
  session.TimerExpire();
  EXPECT_EQ(desktop.foreground, kR) << "one switch: the end of the wait";
  session.TimerExpire();
  EXPECT_EQ(desktop.foreground, kP);
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("rotation begun"),
                                                  Line("paused", "session locked"),
                                                  Line("resumed")}));
}

OpeningHours Hours(const char* text) {
  const HoursReading reading = ReadOpeningHours(text);
  EXPECT_EQ(reading.error, "") << text;
  return reading.hours;
}

// The clock reaches `moment` and the hours timer (or WM_TIMECHANGE) has the session look.
class RotationHoursTest : public RotationSessionTest {
 protected:
  void ClockAt(WallClockTime moment) {
    clock = moment;
    session.HoursCheck();
  }
};

TEST_F(RotationHoursTest, OutsideTheHoursTheWindowInFrontStaysAndTheDisplayMaySleep) {
  keepDisplayOn = true;
  clock = {0, 17, 59, 59, 0};
  session.SetHours(Hours("Mon-Fri 07:30-18:00"));
  EXPECT_TRUE(hoursTimer.enabled);
  EXPECT_EQ(hoursTimer.interval, 1000u);
  ToTray();
  TickAt(1000);
  ASSERT_EQ(desktop.foreground, kQ);
  EXPECT_TRUE(host.displayRequired);
  ClockAt({0, 18, 0, 0, 0});
  EXPECT_FALSE(host.displayRequired) << "the request ends outside the hours";
  EXPECT_TRUE(session.HeldFor(HoldReason::OutsideHours));
  EXPECT_EQ(host.tips.back(), "Gyrandel - outside its hours");
  TickAt(5000);
  TickAt(9000);
  EXPECT_EQ(desktop.foreground, kQ);
  // Through the night the hours are looked at every second at least.
  ClockAt({1, 7, 29, 59, 500});
  EXPECT_EQ(hoursTimer.interval, 500u) << "the boundary is met when it comes";
  EXPECT_EQ(desktop.foreground, kQ);
  ClockAt({1, 7, 30, 0, 0});
  EXPECT_EQ(desktop.foreground, kR) << "a period begins with the next window";
  EXPECT_TRUE(host.displayRequired);
  EXPECT_EQ(host.tips.back(), "Gyrandel");
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("rotation begun"),
                                                  Line("paused", "outside hours"),
                                                  Line("resumed")}));
}

TEST_F(RotationHoursTest, HoursCombineWithThePauseAndTheLock) {
  clock = {2, 12, 0, 0, 0};
  session.SetHours(Hours("Wed 09:00-12:30"));
  ToTray();
  TickAt(1000);
  ClockAt({2, 12, 30, 0, 0});
  session.TogglePause();
  session.SessionChanged(static_cast<std::uint32_t>(SessionEvent::Lock));
  ClockAt({3, 9, 0, 0, 0});
  ClockAt({2, 9, 0, 0, 0});  // set back a day by hand: within again
  session.SessionChanged(static_cast<std::uint32_t>(SessionEvent::Unlock));
  EXPECT_EQ(desktop.foreground, kQ) << "still paused by the user";
  ClockAt({2, 13, 0, 0, 0});
  session.TogglePause();
  EXPECT_EQ(desktop.foreground, kQ) << "the pause ended, the hours still hold";
  ClockAt({2, 9, 0, 0, 0});
  EXPECT_EQ(desktop.foreground, kR);
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{
                            Line("rotation begun"), Line("paused", "outside hours"),
                            Line("paused", "user"), Line("paused", "session locked"),
                            Line("paused", "outside hours"), Line("resumed")}));
}

TEST_F(RotationHoursTest, BegunOutsideTheHoursItHoldsFromTheFirstTickAndSaysSo) {
  keepDisplayOn = true;
  clock = {6, 3, 0, 0, 0};
  session.SetHours(Hours("Sat 22:00-02:00"));
  session.TimerExpire();  // the main window shown: nothing is held, nothing logged
  EXPECT_TRUE(log.events.empty());
  ToTray();
  EXPECT_FALSE(host.displayRequired);
  EXPECT_EQ(host.tips.back(), "Gyrandel - outside its hours");
  TickAt(1000);
  EXPECT_EQ(desktop.foreground, kP);
  host.mainWindowVisible = true;
  session.BackFromTray();
  EXPECT_EQ(host.tips.back(), "Gyrandel") << "nothing rotates, nothing is held";
  ClockAt({6, 22, 0, 0, 0});
  EXPECT_EQ(desktop.foreground, kP) << "a period begun while the window is shown moves nothing";
  EXPECT_FALSE(host.displayRequired);
  // Hours taken away: the timer stops and nothing holds.
  ClockAt({6, 3, 0, 0, 0});
  session.SetHours({});
  EXPECT_FALSE(hoursTimer.enabled);
  EXPECT_FALSE(session.HeldFor(HoldReason::OutsideHours));
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("rotation begun"),
                                                  Line("paused", "outside hours"),
                                                  Line("rotation stopped")}));
}

TEST_F(RotationHoursTest, WithoutHoursNoTimerRuns) {
  session.SetHours(Hours(""));
  ToTray();
  TickAt(1000);
  EXPECT_TRUE(hoursTimer.changes.empty());
}

// A rule's hours: outside them its window is passed over without a word; with none left, the
// idle notice.
TEST_F(RotationHoursTest, AWindowOutsideItsRulesHoursIsPassedOverSilently) {
  WindowRule rule;
  rule.captionPattern = "Title 102";
  rule.hours = "Mon 08:00-09:00";
  session.SetRules({rule});
  ToTray();
  TickAt(1000);
  EXPECT_EQ(desktop.foreground, kR) << "Q is outside its hours";
  EXPECT_TRUE(session.ShowReports().Reports().empty());
  EXPECT_EQ(log.events, std::vector<LoggedEvent>{Line("rotation begun")});
  clock = {0, 8, 30, 0, 0};
  TickAt(5000);
  TickAt(9000);
  EXPECT_EQ(desktop.foreground, kQ) << "within its hours it takes part";

  rule.captionPattern = "Title*";
  clock = {0, 12, 0, 0, 0};
  session.SetRules({rule});
  TickAt(13000);
  EXPECT_TRUE(idle.visible) << "no checked window within its hours";
  EXPECT_EQ(log.events, std::vector<LoggedEvent>{Line("rotation begun")});
  clock = {0, 8, 0, 0, 0};
  TickAt(17000);
  EXPECT_FALSE(idle.visible);
}

TEST(HoldTrayTip, TheFirstReasonWithATipNamesTheHold) {
  HoldReasons holds;
  EXPECT_EQ(HoldTrayTip(holds), "");
  holds.Set(HoldReason::SessionLocked, true);
  EXPECT_EQ(HoldTrayTip(holds), "");
  holds.Set(HoldReason::InUse, true);
  EXPECT_EQ(HoldTrayTip(holds), "Gyrandel - paused while in use");
  holds.Set(HoldReason::User, true);
  EXPECT_EQ(HoldTrayTip(holds), "Gyrandel - paused");
  holds.Set(HoldReason::User, false);
  EXPECT_EQ(HoldTrayTip(holds), "Gyrandel - paused while in use");
  holds.Set(HoldReason::InUse, false);
  holds.Set(HoldReason::OutsideHours, true);
  EXPECT_EQ(HoldTrayTip(holds), "Gyrandel - outside its hours");
}

}  // namespace
}  // namespace gyrandel

namespace gyrandel {
namespace {

// A window or menu of ours open while rotating: the window in front stays, no key is sent, the
// shown window is not checked, and the end of the last one goes on with the next window.
TEST_F(RotationSessionTest, AWindowOfOursHoldsTheRotationWithoutAKeyOrAShowCheck) {
  ToTray();
  desktop.tickCount = 1000;
  session.TimerExpire();
  ASSERT_EQ(desktop.foreground, kQ);
  ASSERT_TRUE(showCheck.enabled);
  // The tray menu opens 50 ms after the switch and takes the foreground.
  session.SetHeld(HoldReason::OwnWindow, true);
  desktop.foreground = kThief;
  desktop.calls.clear();
  EXPECT_FALSE(showCheck.enabled) << "the check would take the foreground from the menu";
  session.ShowCheckExpire();
  TickAt(5000);
  TickAt(9000);
  EXPECT_TRUE(desktop.calls.empty()) << "a key or a switch while our window was open";
  EXPECT_EQ(desktop.foreground, kThief);
  EXPECT_EQ(host.tips.back(), "Gyrandel - paused while you change settings");
  EXPECT_TRUE(session.ShowReports().Reports().empty()) << "our own window reported as a window in front";
  session.SetHeld(HoldReason::OwnWindow, false);
  EXPECT_EQ(desktop.foreground, kR) << "the next window comes when the last one closes";
  EXPECT_EQ(host.tips.back(), "Gyrandel");
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("rotation begun"),
                                                  Line("paused", "own window"),
                                                  Line("resumed")}));
}

// The tray menu's items run while the menu still holds the rotation.
TEST_F(RotationSessionTest, WhatTheTrayMenuChoseHappensOnceWhenTheMenuCloses) {
  ToTray();
  TickAt(1000);
  ASSERT_EQ(desktop.foreground, kQ);
  // "Next Window": one switch, not a second one when the menu closes.
  desktop.tickCount = 2000;
  session.SetHeld(HoldReason::OwnWindow, true);
  session.Next();
  EXPECT_EQ(desktop.foreground, kR);
  session.SetHeld(HoldReason::OwnWindow, false);
  EXPECT_EQ(desktop.foreground, kR) << "the end of the menu showed a second window";
  EXPECT_TRUE(mainTimer.enabled);
  // "Pause Rotation": the pause stays after the menu.
  session.SetHeld(HoldReason::OwnWindow, true);
  session.TogglePause();
  session.SetHeld(HoldReason::OwnWindow, false);
  EXPECT_EQ(desktop.foreground, kR);
  EXPECT_TRUE(session.Paused());
  EXPECT_EQ(host.tips.back(), "Gyrandel - paused");
  // A menu that chose nothing: the next window comes as it closes.
  session.TogglePause();
  ASSERT_EQ(desktop.foreground, kP);
  session.SetHeld(HoldReason::OwnWindow, true);
  session.SetHeld(HoldReason::OwnWindow, false);
  EXPECT_EQ(desktop.foreground, kQ);
}

TEST_F(RotationSessionTest, AWindowOfOursWhileTheMainWindowIsShownPausesNothing) {
  session.SetHeld(HoldReason::OwnWindow, true);
  EXPECT_EQ(session.TrayTip(), "Gyrandel");
  session.SetHeld(HoldReason::OwnWindow, false);
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_TRUE(log.events.empty());
  // The tray menu's Minimize: the rotation begins with its first interval, not as the menu
  // closes.
  session.SetHeld(HoldReason::OwnWindow, true);
  ToTray();
  session.SetHeld(HoldReason::OwnWindow, false);
  EXPECT_EQ(desktop.foreground, kP);
  TickAt(4000);
  EXPECT_EQ(desktop.foreground, kQ);
}

TEST(HoldTrayTip, AWindowOfOursNamesTheHoldBeforeThePause) {
  HoldReasons holds;
  holds.Set(HoldReason::User, true);
  holds.Set(HoldReason::OwnWindow, true);
  EXPECT_EQ(HoldTrayTip(holds), "Gyrandel - paused while you change settings");
}

}  // namespace
}  // namespace gyrandel
