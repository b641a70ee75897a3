// How the rotation's windows fare: the check after a window is brought forward, the reports of
// refused and higher-rights windows, and the log's trouble lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/checkable_list.h"
#include "core/rotation_list.h"
#include "core/rotation_step.h"
#include "core/window_health.h"
#include "tests/fakes/fake_code_page.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_event_log.h"
#include "tests/fakes/fake_processes.h"
#include "tests/fakes/fake_rotation.h"

namespace gyrandel {
namespace {

using fakes::DesktopCall;
using fakes::FakeDesktop;
using fakes::FakeEventLog;
using fakes::FakeProcesses;
using fakes::LoggedEvent;

constexpr WindowHandle kMap = 0x0001002A;
constexpr WindowHandle kDialog = 0x0001002B;  // another window of the map's process
constexpr WindowHandle kClock = 0x00020010;
constexpr WindowHandle kThief = 0x00040001;  // a window of another process
constexpr std::uint32_t kMapProcess = 10;
constexpr std::uint32_t kClockProcess = 20;
constexpr std::uint32_t kThiefProcess = 30;

const std::string kMapFields = "0x0001002A\tviewer.exe\tViewer\tTraffic Map";
const std::string kClockFields = "0x00020010\tclock.exe\tClock\tClock";

LoggedEvent Line(const char* event, const std::string& details) { return {event, details}; }

ShowReport Report(ShowProblem problem, bool started, WindowHandle window = kMap) {
  return {problem, started, window, "Traffic Map", "viewer.exe"};
}

StepOutcome PassedOver(WindowHandle window, PassOverReason reason) {
  StepOutcome outcome;
  outcome.action = StepAction::AllPassedOver;
  outcome.passedOver.push_back({window, reason});
  return outcome;
}

class WindowHealthTest : public testing::Test {
 protected:
  void SetUp() override {
    desktop.Add({kMap, "Viewer", "Traffic Map", true, false, 0, kMapProcess});
    desktop.Add({kDialog, "#32770", "Open", true, false, 0, kMapProcess});
    desktop.Add({kClock, "Clock", "Clock", true, false, 0, kClockProcess});
    desktop.Add({kThief, "Thief", "Thief", true, false, 0, kThiefProcess});
    processes.processes[kMapProcess] = {1, "C:\\viewer.exe", fakes::kMediumIntegrity};
    processes.processes[kClockProcess] = {1, "C:\\clock.exe", fakes::kMediumIntegrity};
    processes.processes[kThiefProcess] = {1, "C:\\thief.exe", fakes::kMediumIntegrity};
  }

  // The window as the list shows it; a window that is gone has only its handle.
  TroubleWindow Describe(WindowHandle window) {
    ++describes[window];
    if (const auto found = texts.find(window); found != texts.end()) return found->second;
    const fakes::FakeWindow* w = desktop.Find(window);
    if (w == nullptr) return {window, "", "", ""};
    const std::map<std::uint32_t, std::string> programs = {
        {kMapProcess, "viewer.exe"}, {kClockProcess, "clock.exe"}, {kThiefProcess, "thief.exe"}};
    return {window, programs.at(w->processId), w->className, w->title};
  }

  // What the rotation step does to bring the window forward, then the record's side.
  bool Show(WindowHandle window = kMap) {
    desktop.SetForegroundWindow(window);
    return health.WindowShown(window);
  }
  // Brought forward, and in front at the check.
  void ComeForward(WindowHandle window) {
    if (Show(window)) {
      EXPECT_FALSE(health.Check());
    }
  }
  // Brought forward, and not in front at either check.
  void Refuse(WindowHandle window) {
    desktop.Window(window).handsForegroundTo = kThief;
    ASSERT_TRUE(Show(window));
    EXPECT_TRUE(health.Check());
    EXPECT_FALSE(health.Check());
    desktop.Window(window).handsForegroundTo = 0;
  }

  const std::deque<ShowReport>& Reports() const { return health.Reports().Reports(); }

  FakeDesktop desktop;
  FakeProcesses processes;
  FakeEventLog log;
  EventLog* logOn = &log;
  std::map<WindowHandle, TroubleWindow> texts;  // instead of the desktop's
  std::map<WindowHandle, int> describes;
  WindowHealth health{desktop, &processes, [this] { return logOn; },
                      [this](WindowHandle window) { return Describe(window); }};
};

TEST_F(WindowHealthTest, AWindowInFrontIsCheckedOnceAndNothingIsReported) {
  ASSERT_TRUE(Show());
  desktop.calls.clear();
  EXPECT_FALSE(health.Check());
  EXPECT_TRUE(desktop.calls.empty()) << "no second try";
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(health.TrayTip(), "Gyrandel");
}

TEST_F(WindowHealthTest, AnotherWindowOfTheSameProcessInFrontCounts) {
  desktop.Window(kMap).handsForegroundTo = kDialog;
  ASSERT_TRUE(Show());
  EXPECT_FALSE(health.Check());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(WindowHealthTest, AWindowThatHandsTheForegroundAwayGetsTheRemedyThenIsRefusedOnce) {
  desktop.Window(kMap).handsForegroundTo = kThief;
  ASSERT_TRUE(Show());
  desktop.calls.clear();
  EXPECT_TRUE(health.Check()) << "a second check after the second try";
  EXPECT_EQ(desktop.calls, std::vector<DesktopCall>{DesktopCall::Force(kMap)});
  EXPECT_TRUE(Reports().empty()) << "not before the second try failed";
  EXPECT_FALSE(health.Check());
  EXPECT_EQ(Reports(), std::deque<ShowReport>{Report(ShowProblem::Refused, true)});
  EXPECT_EQ(health.TrayTip(), "Gyrandel - Traffic Map did not come to the front");
  EXPECT_EQ(log.events, std::vector<LoggedEvent>{Line("refused", kMapFields)});

  // Its next turns are refused too: still one report and one line, and the tip stays.
  for (int tick = 0; tick < 3; ++tick) {
    ASSERT_TRUE(Show());
    EXPECT_TRUE(health.Check());
    EXPECT_FALSE(health.Check());
  }
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(log.events.size(), 1u);
  EXPECT_EQ(health.TrayTip(), "Gyrandel - Traffic Map did not come to the front");

  // Once it comes forward the state ends, once.
  desktop.Window(kMap).handsForegroundTo = 0;
  ComeForward(kMap);
  ComeForward(kMap);
  EXPECT_EQ(Reports(), (std::deque<ShowReport>{Report(ShowProblem::Refused, true),
                                               Report(ShowProblem::Refused, false)}));
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{Line("refused", kMapFields),
                                                  Line("recovered", kMapFields)}));
  EXPECT_EQ(health.TrayTip(), "Gyrandel");
}

TEST_F(WindowHealthTest, TheSecondTryThatWorksReportsNothing) {
  desktop.Window(kMap).handsForegroundTo = kThief;
  ASSERT_TRUE(Show());
  desktop.Window(kMap).handsForegroundTo = 0;  // the remedy works
  EXPECT_TRUE(health.Check());
  EXPECT_FALSE(health.Check());
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(log.events.empty());
}

TEST_F(WindowHealthTest, TheTipStaysUntilAnyWindowComesForward) {
  Refuse(kMap);
  ASSERT_NE(health.TrayTip(), "Gyrandel");
  // A tick that shows no window changes nothing.
  health.Cancel();
  EXPECT_FALSE(health.Check());
  EXPECT_NE(health.TrayTip(), "Gyrandel");
  // Another window comes forward: the tip goes, the refused window's state goes on.
  ComeForward(kClock);
  EXPECT_EQ(health.TrayTip(), "Gyrandel");
  EXPECT_EQ(Reports().size(), 1u);
}

// Only a check that finds the window in front tells that it came forward, on either try.
TEST_F(WindowHealthTest, ARefusedWindowRecoversWhenACheckFindsItInFront) {
  Refuse(kMap);
  desktop.Window(kMap).handsForegroundTo = kThief;
  ASSERT_TRUE(Show());
  desktop.Window(kMap).handsForegroundTo = 0;
  EXPECT_TRUE(health.Check());
  EXPECT_EQ(log.events.size(), 1u) << "not before the check after the second try";
  EXPECT_FALSE(health.Check());
  EXPECT_EQ(log.events.back(), Line("recovered", kMapFields)) << "in front after the second try";

  Refuse(kMap);
  ASSERT_TRUE(Show());
  health.Cancel();
  health.Check();
  EXPECT_EQ(log.events.back(), Line("refused", kMapFields)) << "a cancelled check tells nothing";
  ComeForward(kMap);
  EXPECT_EQ(log.events.back(), Line("recovered", kMapFields));
}

TEST_F(WindowHealthTest, ACancelledCheckReportsNothing) {
  desktop.Window(kMap).handsForegroundTo = kThief;
  ASSERT_TRUE(Show());
  health.Cancel();  // the main window came back
  desktop.calls.clear();
  EXPECT_FALSE(health.Check());
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(WindowHealthTest, AClosedWindowsStatesEndWithReportsButNoLine) {
  Refuse(kMap);
  health.KeepOnly([](WindowHandle w) { return w == kMap; });
  EXPECT_EQ(Reports().size(), 1u);
  health.KeepOnly([](WindowHandle) { return false; });
  EXPECT_EQ(Reports(), (std::deque<ShowReport>{Report(ShowProblem::Refused, true),
                                               Report(ShowProblem::Refused, false)}));
  health.KeepOnly([](WindowHandle) { return false; });
  EXPECT_EQ(Reports().size(), 2u);
  // Forgotten: back (a new window with the same handle) it comes forward with nothing to recover.
  ComeForward(kMap);
  EXPECT_EQ(log.events, std::vector<LoggedEvent>{Line("refused", kMapFields)});
}

TEST_F(WindowHealthTest, HigherRightsAreTriedAndReportedOncePerWindow) {
  struct Case {
    const char* name;
    std::optional<IntegrityLevel> ours;
    std::optional<IntegrityLevel> theirs;
    bool reported;
  };
  const Case cases[] = {
      {"higher", fakes::kMediumIntegrity, fakes::kHighIntegrity, true},
      {"same", fakes::kHighIntegrity, fakes::kHighIntegrity, false},
      {"lower", fakes::kHighIntegrity, fakes::kMediumIntegrity, false},
      {"theirs unreadable", fakes::kMediumIntegrity, std::nullopt, false},
      {"ours unreadable", std::nullopt, fakes::kHighIntegrity, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEventLog lines;
    WindowHealth fresh{desktop, &processes, [&] { return static_cast<EventLog*>(&lines); },
                       [this](WindowHandle window) { return Describe(window); }};
    processes.ownIntegrity = c.ours;
    processes.processes[kMapProcess].integrity = c.theirs;
    for (int tick = 0; tick < 3; ++tick) {
      desktop.SetForegroundWindow(kMap);
      // Tried anyway: the check follows as for any window, and it never recovers.
      EXPECT_TRUE(fresh.WindowShown(kMap));
      EXPECT_FALSE(fresh.Check());
    }
    if (c.reported) {
      EXPECT_EQ(fresh.Reports().Reports(),
                std::deque<ShowReport>{Report(ShowProblem::HigherRights, true)});
      EXPECT_EQ(lines.events,
                std::vector<LoggedEvent>{Line("passed over", "higher rights\t" + kMapFields)});
      fresh.KeepOnly([](WindowHandle) { return false; });
      EXPECT_EQ(fresh.Reports().Reports().back(), Report(ShowProblem::HigherRights, false));
      // Gone and back: written again.
      desktop.SetForegroundWindow(kMap);
      fresh.WindowShown(kMap);
      EXPECT_EQ(lines.events.size(), 2u);
    } else {
      EXPECT_TRUE(fresh.Reports().Reports().empty());
      EXPECT_TRUE(lines.events.empty());
    }
  }
}

TEST_F(WindowHealthTest, WithoutProcessQueriesOnlyRefusalsAreReported) {
  processes.processes[kMapProcess].integrity = fakes::kHighIntegrity;
  WindowHealth plain{desktop, nullptr, [this] { return logOn; },
                     [this](WindowHandle window) { return Describe(window); }};
  desktop.Window(kMap).handsForegroundTo = kThief;
  desktop.SetForegroundWindow(kMap);
  ASSERT_TRUE(plain.WindowShown(kMap));
  plain.Check();
  plain.Check();
  EXPECT_EQ(plain.Reports().Reports(), std::deque<ShowReport>{Report(ShowProblem::Refused, true)});
}

TEST_F(WindowHealthTest, AWindowThatClosedBeforeItsCheckIsNotChecked) {
  desktop.Remove(kMap);
  EXPECT_FALSE(health.WindowShown(kMap));
  EXPECT_FALSE(health.Check());
  EXPECT_TRUE(Reports().empty());
}

// Its own program closed it within the moment before the check: it was not refused.
TEST_F(WindowHealthTest, AWindowGoneAtTheCheckIsNotRefused) {
  for (const bool afterTheSecondTry : {false, true}) {
    SCOPED_TRACE(afterTheSecondTry ? "after the second try" : "at the first check");
    desktop.Add({kClock + 1, "Popup", "Popup", true, false, 0, kClockProcess});
    desktop.Window(kClock + 1).handsForegroundTo = kThief;
    ASSERT_TRUE(Show(kClock + 1));
    if (afterTheSecondTry) {
      ASSERT_TRUE(health.Check());
    }
    desktop.Remove(kClock + 1);
    desktop.calls.clear();
    EXPECT_FALSE(health.Check());
    EXPECT_TRUE(desktop.calls.empty());
  }
  EXPECT_TRUE(log.events.empty());
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(health.TrayTip(), "Gyrandel");
}

TEST_F(WindowHealthTest, AMinimizedWindowThatWasActivatedIsNotInFront) {
  desktop.Window(kMap).iconic = true;
  ASSERT_TRUE(Show());
  ASSERT_EQ(desktop.foreground, kMap);
  EXPECT_TRUE(health.Check()) << "the second try";
  EXPECT_FALSE(health.Check());
  EXPECT_EQ(Reports(), std::deque<ShowReport>{Report(ShowProblem::Refused, true)});
  desktop.Window(kMap).iconic = false;
  ComeForward(kMap);
  EXPECT_EQ(Reports().back(), Report(ShowProblem::Refused, false));
}

// The tick sent the remedy already: the check does not send it again.
TEST_F(WindowHealthTest, WithoutASecondTryAWindowNotInFrontIsRefusedAtTheFirstCheck) {
  desktop.Window(kMap).handsForegroundTo = kThief;
  desktop.SetForegroundWindow(kMap);
  ASSERT_TRUE(health.WindowShown(kMap, false));
  desktop.calls.clear();
  EXPECT_FALSE(health.Check());
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_EQ(log.events, std::vector<LoggedEvent>{Line("refused", kMapFields)});
}

TEST_F(WindowHealthTest, HigherRightsInFrontAreWrittenOnceForTheWindowInFront) {
  StepOutcome inFront;
  inFront.action = StepAction::HigherRightsInFront;
  inFront.window = kClock;
  for (int tick = 0; tick < 3; ++tick) health.StepDone(inFront);
  EXPECT_EQ(log.events,
            std::vector<LoggedEvent>{Line("passed over", "higher rights\t" + kClockFields)});
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(WindowHealthTest, AClosedWindowPassedOverIsNoTrouble) {
  health.StepDone(PassedOver(kMap, PassOverReason::Closed));
  EXPECT_TRUE(log.events.empty());
  EXPECT_TRUE(describes.empty());
}

TEST_F(WindowHealthTest, EachTroubleIsWrittenWhenItStartsAndRecoveryOnce) {
  health.StepDone(PassedOver(kMap, PassOverReason::NotResponding));
  health.StepDone(PassedOver(kMap, PassOverReason::NotResponding));
  health.StepDone(PassedOver(kClock, PassOverReason::DidNotComeForward));
  health.StepDone(PassedOver(kClock, PassOverReason::DidNotComeForward));
  ComeForward(kMap);
  ComeForward(kMap);
  ComeForward(kClock);
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{
                            Line("passed over", "not responding\t" + kMapFields),
                            Line("refused", kClockFields),
                            Line("recovered", kMapFields),
                            Line("recovered", kClockFields),
                        }));
  EXPECT_TRUE(Reports().empty()) << "a switch the system refused at once is no show report";
}

TEST_F(WindowHealthTest, AWindowWhoseTroubleChangesIsWrittenAgain) {
  health.StepDone(PassedOver(kMap, PassOverReason::NotResponding));
  Refuse(kMap);
  health.StepDone(PassedOver(kMap, PassOverReason::NotResponding));
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{
                            Line("passed over", "not responding\t" + kMapFields),
                            Line("refused", kMapFields),
                            Line("passed over", "not responding\t" + kMapFields),
                        }));
}

TEST_F(WindowHealthTest, AWindowThatGoesAwayIsForgottenWithoutALine) {
  health.StepDone(PassedOver(kMap, PassOverReason::NotResponding));
  health.StepDone(PassedOver(kClock, PassOverReason::NotResponding));
  health.KeepOnly([](WindowHandle window) { return window == kClock; });
  ComeForward(kMap);
  ComeForward(kClock);
  EXPECT_EQ(log.events, (std::vector<LoggedEvent>{
                            Line("passed over", "not responding\t" + kMapFields),
                            Line("passed over", "not responding\t" + kClockFields),
                            Line("recovered", kClockFields),
                        }));
}

TEST_F(WindowHealthTest, TabsAndLineBreaksInTheTextsCannotAddFields) {
  texts[kMap] = {kMap, "a\tb.exe", "Cl\tass", "Two\r\nlines\tand a tab"};
  health.StepDone(PassedOver(kMap, PassOverReason::DidNotComeForward));
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].details, "0x0001002A\ta b.exe\tCl ass\tTwo  lines and a tab");
}

TEST_F(WindowHealthTest, TheListsTextsAreConvertedForTheLogAndTheProgramIsNot) {
  const fakes::Latin1CodePage latin1;
  WindowHealth converting{desktop, &processes, [this] { return logOn; },
                          [this](WindowHandle window) { return Describe(window); }, &latin1};
  texts[kMap] = {kMap, "caf\xC3\xA9.exe", "K\xE4se", "\xDC"};
  converting.StepDone(PassedOver(kMap, PassOverReason::DidNotComeForward));
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].details, "0x0001002A\tcaf\xC3\xA9.exe\tK\xC3\xA4se\t\xC3\x9C");
}

TEST_F(WindowHealthTest, WhileTheLogIsOffNothingIsWrittenAndNothingIsRepeatedLater) {
  logOn = nullptr;
  health.StepDone(PassedOver(kMap, PassOverReason::NotResponding));
  logOn = &log;
  health.StepDone(PassedOver(kMap, PassOverReason::NotResponding));
  EXPECT_TRUE(log.events.empty());
}

// The session's part in a tick, as it feeds the record: what the step passed over, then the
// window it brought forward (its windows have no process, so no check follows).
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
    health.StepDone(outcome);
    if (outcome.action == StepAction::WindowShown) health.WindowShown(outcome.window);
  }

  static constexpr WindowHandle kHung = 0x00030200;
  fakes::FakeDesktop desktop;
  InMemoryCheckableList list;
  fakes::FakeRotationHost host;
  fakes::FakeIdleNotice idle{900};
  RotationStep step{desktop, list, host, idle};
  FakeEventLog log;
  int hungDescribes = 0;
  WindowHealth health{desktop, nullptr, [this] { return static_cast<EventLog*>(&log); },
                      [this](WindowHandle window) {
                        if (window == kHung && desktop.Window(kHung).hung) ++hungDescribes;
                        const fakes::FakeWindow& w = desktop.Window(window);
                        return TroubleWindow{window, "board.exe", w.className, w.title};
                      }};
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
  EXPECT_EQ(hungDescribes, 1) << "the hung window's texts were read on every tick";
}

TEST(LogHandleText, EightHexDigits) {
  EXPECT_EQ(LogHandleText(0x0001002A), "0x0001002A");
  EXPECT_EQ(LogHandleText(0), "0x00000000");
  EXPECT_EQ(LogHandleText(0xFFFFFFFF), "0xFFFFFFFF");
  EXPECT_EQ(LogHandleText(0xabcdef), "0x00ABCDEF");
}

TEST(RefusedTrayTip, FitsTheTipWithItsSentenceWhole) {
  EXPECT_EQ(RefusedTrayTip("Map"), "Gyrandel - Map did not come to the front");
  EXPECT_EQ(RefusedTrayTip(""), "Gyrandel -  did not come to the front");
  const std::string longest(26, 'x');
  EXPECT_EQ(RefusedTrayTip(longest).size(), kTrayTipChars);
  EXPECT_EQ(RefusedTrayTip(longest + "yz"), RefusedTrayTip(longest));
  EXPECT_EQ(RefusedTrayTip(std::string(300, 'c')).size(), kTrayTipChars);
}

TEST(RecentReports, KeepsTheLastOnes) {
  RecentReports reports;
  for (WindowHandle w = 1; w <= RecentReports::kKept + 5; ++w)
    reports.Write({ShowProblem::Refused, true, w, "", ""});
  ASSERT_EQ(reports.Reports().size(), RecentReports::kKept);
  EXPECT_EQ(reports.Reports().front().window, 6u);
  EXPECT_EQ(reports.Reports().back().window, RecentReports::kKept + 5);
}

}  // namespace
}  // namespace gyrandel
