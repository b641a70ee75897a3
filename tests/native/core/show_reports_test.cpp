/*
 * Drives a ShowWatch on a fake desktop and reads what it writes to a RecentReports sink. A turn
 * starts when a window is brought forward and WindowShown arms a check; Check then looks at who is
 * in front. If another process is, it forces the window forward once and returns true to ask for
 * one more check, and if that fails too the window is reported as refused. That state is kept per
 * window and ends with a second report, while the tray tip has a life of its own. The tip's text
 * and the sink's bound are tested apart at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/show_reports.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_processes.h"

namespace gyrandel {
namespace {

using fakes::DesktopCall;
using fakes::FakeDesktop;
using fakes::FakeProcesses;

constexpr WindowHandle kShown = 101;
constexpr WindowHandle kDialog = 102;  // another window of the shown window's process
constexpr WindowHandle kThief = 201;   // a window of another process
constexpr std::uint32_t kShownProcess = 10;
constexpr std::uint32_t kOtherProcess = 20;

// Title and program repeat what Show() hands to WindowShown, as the expected reports are compared
// as wholes. `started` is true for the report that opens a state and false for the one that ends
// it.
ShowReport Report(ShowProblem problem, bool started, WindowHandle window = kShown) {
  return {problem, started, window, "Traffic Map", "viewer.exe"};
}

class ShowWatchTest : public testing::Test {
 protected:
  void SetUp() override {
    desktop.Add({kShown, "Viewer", "Traffic Map", true, false, 0, kShownProcess});
    desktop.Add({kDialog, "#32770", "Open", true, false, 0, kShownProcess});
    desktop.Add({kThief, "Thief", "Thief", true, false, 0, kOtherProcess});
    processes.processes[kShownProcess] = {1, "C:\\viewer.exe", fakes::kMediumIntegrity};
    processes.processes[kOtherProcess] = {1, "C:\\thief.exe", fakes::kMediumIntegrity};
  }

  // What the rotation step does to bring the window forward, then the report's side.
  bool Show(WindowHandle window = kShown) {
    desktop.SetForegroundWindow(window);
    return watch.WindowShown(window, "Traffic Map", "viewer.exe");
  }

  const std::deque<ShowReport>& Reports() const { return sink.Reports(); }

  FakeDesktop desktop;
  FakeProcesses processes;
  RecentReports sink;
  // Built from the three members above it. Members are initialised in the order of their
  // declaration, so this one has to stay below them.
  ShowWatch watch{desktop, &processes, sink};
};

TEST_F(ShowWatchTest, AWindowInFrontIsCheckedOnceAndNothingIsReported) {
  ASSERT_TRUE(Show());
  // Drops what Show() recorded, so that a call found afterwards can only come from Check().
  desktop.calls.clear();
  EXPECT_FALSE(watch.Check());
  EXPECT_TRUE(desktop.calls.empty()) << "no second try";
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(watch.TrayTip(), "Gyrandel");
}

// The dialog belongs to process 10, as the shown window does, so the check goes by process and not
// by handle alone. The window of process 20 in the next test does not pass.
TEST_F(ShowWatchTest, AnotherWindowOfTheSameProcessInFrontCounts) {
  desktop.Window(kShown).handsForegroundTo = kDialog;
  ASSERT_TRUE(Show());
  EXPECT_FALSE(watch.Check());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ShowWatchTest, AWindowThatHandsTheForegroundAwayGetsTheRemedyThenIsReportedOnce) {
  desktop.Window(kShown).handsForegroundTo = kThief;
  ASSERT_TRUE(Show());
  desktop.calls.clear();
  EXPECT_TRUE(watch.Check()) << "a second check after the second try";
  EXPECT_EQ(desktop.calls, std::vector<DesktopCall>{DesktopCall::Force(kShown)});
  EXPECT_TRUE(Reports().empty()) << "not before the second try failed";
  EXPECT_FALSE(watch.Check());
  EXPECT_EQ(Reports(), std::deque<ShowReport>{Report(ShowProblem::Refused, true)});
  EXPECT_EQ(watch.TrayTip(), "Gyrandel - Traffic Map did not come to the front");

  // Its next turns are refused too: still one report, and the tip stays.
  for (int tick = 0; tick < 3; ++tick) {
    // A window already reported as refused still gets its full turn, with the first check, the
    // forced try and the second check. Just the report is held back, because the state is already
    // open.
    ASSERT_TRUE(Show());
    EXPECT_TRUE(watch.Check());
    EXPECT_FALSE(watch.Check());
  }
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(watch.TrayTip(), "Gyrandel - Traffic Map did not come to the front");

  // Once it comes forward the state ends, once.
  desktop.Window(kShown).handsForegroundTo = 0;
  // Two good turns in a row: the first writes the ending report, and the second finds no open
  // state and must not write another.
  ASSERT_TRUE(Show());
  EXPECT_FALSE(watch.Check());
  ASSERT_TRUE(Show());
  EXPECT_FALSE(watch.Check());
  EXPECT_EQ(Reports(), (std::deque<ShowReport>{Report(ShowProblem::Refused, true),
                                               Report(ShowProblem::Refused, false)}));
  EXPECT_EQ(watch.TrayTip(), "Gyrandel");
}

TEST_F(ShowWatchTest, TheSecondTryThatWorksReportsNothing) {
  desktop.Window(kShown).handsForegroundTo = kThief;
  ASSERT_TRUE(Show());
  // Set after Show(), so the other window is in front at the first check, and the forced try that
  // this check makes is the one that holds. The second check then finds the window in front and
  // closes the turn without a report.
  desktop.Window(kShown).handsForegroundTo = 0;  // the remedy works
  EXPECT_TRUE(watch.Check());
  EXPECT_FALSE(watch.Check());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ShowWatchTest, TheTipStaysUntilAnyWindowComesForward) {
  desktop.Add({300, "Other", "Other", true, false, 0, 30});
  desktop.Window(kShown).handsForegroundTo = kThief;
  ASSERT_TRUE(Show());
  watch.Check();
  watch.Check();
  ASSERT_NE(watch.TrayTip(), "Gyrandel");
  // A tick that shows no window changes nothing.
  watch.Cancel();
  EXPECT_FALSE(watch.Check());
  EXPECT_NE(watch.TrayTip(), "Gyrandel");
  // Another window comes forward: the tip goes, the refused window's state goes on.
  ASSERT_TRUE(watch.WindowShown(300, "Other", ""));
  // Comes after WindowShown here, the other way round than in Show(). It makes no difference, as
  // what counts is who is in front when Check() runs.
  desktop.SetForegroundWindow(300);
  EXPECT_FALSE(watch.Check());
  EXPECT_EQ(watch.TrayTip(), "Gyrandel");
  // The count stays at one: window 300 coming forward clears the tip but writes no ending report
  // for the refused window.
  EXPECT_EQ(Reports().size(), 1u);
}

// Only a check that finds the window in front tells that it came forward, on either try.
TEST_F(ShowWatchTest, TellsWhenTheWindowShownIsFoundInFront) {
  std::vector<WindowHandle> inFront;
  watch.onInFront = [&](WindowHandle window) { inFront.push_back(window); };
  desktop.Window(kShown).handsForegroundTo = kThief;
  ASSERT_TRUE(Show());
  watch.Check();
  watch.Check();
  EXPECT_TRUE(inFront.empty()) << "refused";
  ASSERT_TRUE(Show());
  desktop.Window(kShown).handsForegroundTo = 0;
  EXPECT_TRUE(watch.Check());
  EXPECT_TRUE(inFront.empty()) << "not before the check after the second try";
  EXPECT_FALSE(watch.Check());
  EXPECT_EQ(inFront, std::vector<WindowHandle>{kShown}) << "in front after the second try";
  ASSERT_TRUE(Show());
  watch.Cancel();
  watch.Check();
  EXPECT_EQ(inFront.size(), 1u) << "a cancelled check tells nothing";
  ASSERT_TRUE(Show());
  watch.Check();
  EXPECT_EQ(inFront, (std::vector<WindowHandle>{kShown, kShown}));
}

TEST_F(ShowWatchTest, ACancelledCheckReportsNothing) {
  desktop.Window(kShown).handsForegroundTo = kThief;
  ASSERT_TRUE(Show());
  watch.Cancel();  // the main window came back
  desktop.calls.clear();
  // Without the cancel this check would find the other window in front and force the shown one
  // forward, as in the tests above.
  EXPECT_FALSE(watch.Check());
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ShowWatchTest, AClosedWindowsStateEnds) {
  desktop.Window(kShown).handsForegroundTo = kThief;
  ASSERT_TRUE(Show());
  watch.Check();
  watch.Check();
  watch.KeepOnly([](WindowHandle w) { return w == kShown; });
  EXPECT_EQ(Reports().size(), 1u);
  // The predicate tells which windows are still there. Dropping the refused one writes its ending
  // report and forgets it, so the same call a second time adds nothing.
  watch.KeepOnly([](WindowHandle) { return false; });
  EXPECT_EQ(Reports(), (std::deque<ShowReport>{Report(ShowProblem::Refused, true),
                                               Report(ShowProblem::Refused, false)}));
  watch.KeepOnly([](WindowHandle) { return false; });
  EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(ShowWatchTest, HigherRightsAreTriedAndReportedOncePerWindow) {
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
    // A sink and a watch of their own for each case, since a watch remembers which windows it has
    // reported and would keep quiet about the same handle in a later case.
    RecentReports reports;
    ShowWatch fresh{desktop, &processes, reports};
    processes.ownIntegrity = c.ours;
    processes.processes[kShownProcess].integrity = c.theirs;
    for (int tick = 0; tick < 3; ++tick) {
      desktop.SetForegroundWindow(kShown);
      // Tried anyway: the check follows as for any window.
      EXPECT_TRUE(fresh.WindowShown(kShown, "Traffic Map", "viewer.exe"));
      EXPECT_FALSE(fresh.Check());
    }
    // The window was found in front on all three ticks, and yet there is one report and no ending.
    // Unlike a refusal, higher rights are not ended by coming forward, but by the window leaving
    // the kept set.
    if (c.reported) {
      EXPECT_EQ(reports.Reports(),
                std::deque<ShowReport>{Report(ShowProblem::HigherRights, true)});
      fresh.KeepOnly([](WindowHandle) { return false; });
      EXPECT_EQ(reports.Reports().back(), Report(ShowProblem::HigherRights, false));
    } else {
      EXPECT_TRUE(reports.Reports().empty());
    }
  }
}

TEST_F(ShowWatchTest, WithoutProcessQueriesOnlyRefusalsAreReported) {
  processes.processes[kShownProcess].integrity = fakes::kHighIntegrity;
  RecentReports reports;
  // A null process pointer turns the rights comparison off, so the high integrity set above leads
  // to no report, while the refusal is still found from the desktop alone.
  ShowWatch plain{desktop, nullptr, reports};
  desktop.Window(kShown).handsForegroundTo = kThief;
  desktop.SetForegroundWindow(kShown);
  ASSERT_TRUE(plain.WindowShown(kShown, "Traffic Map", "viewer.exe"));
  plain.Check();
  plain.Check();
  EXPECT_EQ(reports.Reports(), std::deque<ShowReport>{Report(ShowProblem::Refused, true)});
}

TEST_F(ShowWatchTest, AWindowThatClosedBeforeItsCheckIsNotChecked) {
  desktop.Remove(kShown);
  // False tells the caller that no check is due, and the Check() that follows anyway finds nothing
  // armed.
  EXPECT_FALSE(watch.WindowShown(kShown, "Traffic Map", "viewer.exe"));
  EXPECT_FALSE(watch.Check());
  EXPECT_TRUE(Reports().empty());
}

TEST(RefusedTrayTip, FitsTheTipWithItsSentenceWhole) {
  EXPECT_EQ(RefusedTrayTip("Map"), "Gyrandel - Map did not come to the front");
  EXPECT_EQ(RefusedTrayTip(""), "Gyrandel -  did not come to the front");
  // The words around the title take 11 characters before it and 26 after it, so a title of 26
  // gives 63, the whole of kTrayTipChars. A longer title is cut to its first 26 characters and the
  // sentence stays whole.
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
  // Five more than the bound were written, so windows 1 to 5 fell out at the front and 6 is now
  // the oldest.
  EXPECT_EQ(reports.Reports().front().window, 6u);
  EXPECT_EQ(reports.Reports().back().window, RecentReports::kKept + 5);
}

}  // namespace
}  // namespace gyrandel
