// Window rules in the running program, seen from outside: the pace of the rotation with a display
// time for one window, the check marks of joining rows, and a window that does not stay in front
// reported in the tray icon's tip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "tests/wine/driver/handing_window.h"
#include "tests/wine/driver/tray_tip.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

// The helper windows run in a copy of this program: their program name is its file name.
std::string HelperProgramName() {
  std::string path = OwnExePath();
  std::string name = path.substr(path.find_last_of("\\/") + 1);
  // Program names are compared without regard to letter case.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

std::string Settings(const std::string& seconds, const std::vector<std::string>& rules) {
  std::string text = "classnames=0\r\nexcludeminimized=yes\r\nseconds=" + seconds + "\r\n";
  text += "rules=" + std::to_string(rules.size()) + "\r\n";
  for (size_t i = 0; i < rules.size(); ++i)
    text += "rule" + std::to_string(i) + "=" + rules[i] + "\r\n";
  return text;
}

// Gyrandel's is the only icon in the test desktop's tray.
bool OnlyTipIs(const std::string& tip) { return TrayTips() == std::vector<std::string>{tip}; }

TEST(RulesRunE2E, ARuleOfOneSecondSetsThePaceAfterItsWindowOnly) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(Settings("3", {"1||" + HelperProgramName() + "|GyrHelperA|"})));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  g.CheckOnly(helpers.Windows());
  ASSERT_TRUE(MoveCursor(400, 700));
  Click(g.Button("&Begin Rotation"));
  ASSERT_TRUE(WaitFor([&] { return !g.MainVisible(); }));

  const auto changes = WatchForeground(15s, nullptr);
  // How long each helper stayed in front before the next switch.
  std::map<HWND, std::vector<long long>> stays;
  for (size_t i = 1; i + 1 < changes.size(); ++i) {
    const HWND w = changes[i].window;
    if (w != helpers[0] && w != helpers[1]) continue;
    stays[w].push_back(
        std::chrono::duration_cast<Millis>(changes[i + 1].at - changes[i].at).count());
  }
  ASSERT_GE(stays[helpers[0]].size(), 2u) << "Alpha's turns";
  ASSERT_GE(stays[helpers[1]].size(), 2u) << "Beta's turns";
  for (long long stay : stays[helpers[0]]) {
    EXPECT_GE(stay, 750) << "after Alpha";
    EXPECT_LE(stay, 1600) << "after Alpha";
  }
  for (long long stay : stays[helpers[1]]) {
    EXPECT_GE(stay, 2750) << "after Beta";
    EXPECT_LE(stay, 3600) << "after Beta";
  }
}

// Back from the tray in the middle of a window's display time, the list follows the main seconds
// again: the display time belongs to the rotation only.
TEST(RulesRunE2E, TheMainWindowBackFromTheTrayRefreshesAtTheMainPace) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(Settings("3", {"1|||GyrHelperA|"})));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  g.CheckOnly({helpers[0]});
  ASSERT_TRUE(MoveCursor(400, 700));
  Click(g.Button("&Begin Rotation"));
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == helpers[0]; }));
  PostTrayClick(g.Main(), WM_LBUTTONUP);
  ASSERT_TRUE(WaitFor([&] { return g.MainVisible(); }));
  const long long gap = PassGap(g, helpers[1]);
  EXPECT_GE(gap, 2750) << "pass gap " << gap << " ms";
  EXPECT_LE(gap, 3600) << "pass gap " << gap << " ms";
}

TEST(RulesRunE2E, JoiningRowsTakeTheirRulesCheckMark) {
  struct Case {
    bool includeNewWindows;
    bool alpha, beta, gamma;  // checked
  };
  // Alpha's rule checks, Beta's clears, Gamma has none.
  const Case cases[] = {{true, true, false, true}, {false, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.includeNewWindows ? "Include New Windows on" : "Include New Windows off");
    Gyrandel g(WithSettings(Settings("4", {"|N|||Helper Beta", "|Y||GyrHelperA|"})));
    HWND include = g.Button("Include New Windows Automatically");
    ASSERT_NE(include, nullptr);
    if (IsChecked(include) != c.includeNewWindows) {
      Click(include);
      ASSERT_TRUE(WaitFor([&] { return IsChecked(include) == c.includeNewWindows; }));
    }
    HelperWindows helpers({kAlpha, kBeta, kGamma});
    Click(g.Button("&Refresh Window List"));
    ASSERT_TRUE(g.WaitListed(helpers.Windows()));
    auto list = g.WindowList();
    ASSERT_NE(list, nullptr);
    const auto rows = g.Rows();
    const bool expected[] = {c.alpha, c.beta, c.gamma};
    for (size_t i = 0; i < 3; ++i) {
      const int row = RowOf(rows, helpers[i]);
      ASSERT_GE(row, 0);
      EXPECT_EQ(list->Checked(row), expected[i]) << rows[row][2];
    }
  }
}

// Captions that hold '*' themselves, as Notepad's does for an unsaved file: the pattern's '*'
// still stands for any run.
TEST(RulesRunE2E, AStarInTheCaptionDoesNotStopThePatternsStar) {
  Gyrandel g(WithSettings(Settings("4", {"|N|||*Notepad", "|N|||a*", "|Y|||*"})));
  HWND include = g.Button("Include New Windows Automatically");
  ASSERT_NE(include, nullptr);
  if (!IsChecked(include)) {
    Click(include);
    ASSERT_TRUE(WaitFor([&] { return IsChecked(include); }));
  }
  HelperWindows helpers({{"GyrHelperA", "*Untitled - Notepad"},
                         {"GyrHelperB", "a*b"},
                         {"GyrHelperC", "?Notepad - x"}});
  Click(g.Button("&Refresh Window List"));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  auto list = g.WindowList();
  ASSERT_NE(list, nullptr);
  const auto rows = g.Rows();
  // The first two match a clearing rule; the third only the last rule, which checks.
  const bool expected[] = {false, false, true};
  for (size_t i = 0; i < 3; ++i) {
    const int row = RowOf(rows, helpers[i]);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->Checked(row), expected[i]) << rows[row][2];
  }
}

TEST(RulesRunE2E, AWindowThatHandsTheForegroundAwayIsReportedInTheTrayTip) {
  HelperWindows thief({kBeta});
  HandingWindow handing(thief[0]);
  Gyrandel g(WithSettings(Settings("2", {})));
  ASSERT_TRUE(g.WaitListed({handing.Window(), thief[0]}));
  g.CheckOnly({handing.Window()});
  ASSERT_TRUE(MoveCursor(400, 700));
  ASSERT_TRUE(WaitFor([] { return OnlyTipIs("Gyrandel"); })) << "the tip before";

  Click(g.Button("&Begin Rotation"));
  const std::string refused = "Gyrandel - Hand Away did not come to the front";
  ASSERT_TRUE(WaitFor([&] { return OnlyTipIs(refused); }, 3000ms));
  // Shown by the tick, then once more by the second try.
  EXPECT_GE(handing.Activations(), 2);
  // The next ticks go on; the report stays while the window keeps refusing.
  Pause(2500ms);
  EXPECT_TRUE(OnlyTipIs(refused));
  EXPECT_FALSE(g.MainVisible());

  // Once it stays in front, the tip says so no more.
  handing.SetHandsAway(false);
  EXPECT_TRUE(WaitFor([] { return OnlyTipIs("Gyrandel"); }, 3500ms));
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == handing.Window(); }));
}

TEST(RulesRunE2E, AWindowThatStaysInFrontLeavesTheTipAsItIs) {
  HelperWindows helpers({kAlpha});
  Gyrandel g(WithSettings(Settings("2", {})));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  g.CheckOnly(helpers.Windows());
  Click(g.Button("&Begin Rotation"));
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == helpers[0]; }));
  // Past the check and the next tick's.
  Pause(2500ms);
  EXPECT_TRUE(OnlyTipIs("Gyrandel"));
}

}  // namespace
}  // namespace gyrandel::driver
