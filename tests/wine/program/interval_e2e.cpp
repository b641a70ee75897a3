// The timer interval of the real program, measured from outside: every tick runs a pass, and a pass
// copies a window's current title into its row, so the time between two title changes showing up
// is one interval.
#include <gtest/gtest.h>

#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

std::string SettingsWithSeconds(const std::string& seconds) {
  return "classnames=0\r\nexcludeminimized=yes\r\nseconds=" + seconds + "\r\n";
}

// Within what a poll and a busy tick add, and clear of the neighbouring whole seconds.
void ExpectInterval(long long gap, long long intervalMs) {
  EXPECT_GE(gap, intervalMs - 250) << "pass gap " << gap << " ms";
  EXPECT_LE(gap, intervalMs + 600) << "pass gap " << gap << " ms";
}

TEST(IntervalE2E, LoadingSetsTheIntervalOnlyForTwoToTwentySeconds) {
  struct Case {
    const char* seconds;  // in the settings file; nullptr: no file
    const char* shown;
    long long intervalMs;
  };
  // Start-up arms the timer from the field's default before the settings are read.
  const Case cases[] = {{nullptr, "4", 4000}, {"2", "2", 2000}, {"30", "30", 4000}, {"1", "1", 4000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds ? c.seconds : "no file");
    HelperWindows helpers({kAlpha});
    LaunchOptions options;
    if (c.seconds) options.settings = SettingsWithSeconds(c.seconds);
    Gyrandel g(options);
    ASSERT_TRUE(g.WaitListed(helpers.Windows()));
    EXPECT_EQ(WindowText(g.SecondsEdit()), c.shown);
    ExpectInterval(PassGap(g, helpers[0]), c.intervalMs);
  }
}

TEST(IntervalE2E, SelectorBelowTwoKeepsTheIntervalUntilTheTrayReadsTheField) {
  HelperWindows helpers({kAlpha});
  Gyrandel g(WithSettings(SettingsWithSeconds("2")));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  HWND seconds = g.SecondsEdit();
  HWND selector = g.SecondsSelector();
  ASSERT_NE(selector, nullptr);
  RECT r{};
  GetClientRect(selector, &r);
  // Horizontal arrows: the left half counts down.
  ClickAt(selector, r.right / 4, r.bottom / 2);
  ASSERT_TRUE(WaitFor([&] { return WindowText(seconds) == "1"; })) << WindowText(seconds);
  ExpectInterval(PassGap(g, helpers[0]), 2000);

  // Going to the tray reads the field; ticks in the tray run a pass too.
  Click(g.Button("&Begin Rotation"));
  ASSERT_TRUE(WaitFor([&] { return !g.MainVisible(); }));
  ExpectInterval(PassGap(g, helpers[0]), 1000);

  // Enter has no 2..20 limit either way.
  PostTrayClick(g.Main(), WM_LBUTTONUP);
  ASSERT_TRUE(WaitFor([&] { return g.MainVisible(); }));
  Enter(seconds, "3");
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(g.Button("Save Settings For Next Time")); }));
  ExpectInterval(PassGap(g, helpers[0]), 3000);
}

HWND ApplicationWindow(Gyrandel& g) { return FindTopLevel(g.Pid(), "TApplication", "Gyrandel", false); }

// An empty field refused where the user is: the report is owned by the main window, which stays
// shown; ticks go on refreshing the list but bring nothing forward, and after OK the window works.
void ExpectRefusedInPlace(Gyrandel& g, HWND helper) {
  const auto box = WaitMessageBox(g.Pid());
  ASSERT_TRUE(box.has_value()) << "no error report";
  EXPECT_EQ(box->caption, "Gyrandel");
  EXPECT_EQ(box->text, "'' is not a valid integer value");
  EXPECT_EQ(GetWindow(box->box, GW_OWNER), g.Main());
  EXPECT_TRUE(IsShown(g.Main()));
  const auto whileOpen = WatchForeground(2500ms, nullptr);
  for (const auto& change : whileOpen) EXPECT_NE(change.window, helper) << "rotated";
  ASSERT_TRUE(Answer(*box, IDOK));
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(g.Main()) != FALSE; })) << "left disabled";
  EXPECT_TRUE(IsShown(g.Main()));
  const auto afterwards = WatchForeground(2500ms, nullptr);
  for (const auto& change : afterwards) EXPECT_NE(change.window, helper) << "rotated";
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value()) << "another box";
}

TEST(IntervalE2E, EmptyFieldIsRefusedBeforeTheWindowGoesToTheTray) {
  HelperWindows helpers({kAlpha});
  Gyrandel g(WithSettings(SettingsWithSeconds("2")));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  g.CheckOnly(helpers.Windows());
  HWND application = ApplicationWindow(g);
  ASSERT_NE(application, nullptr);
  ASSERT_TRUE(MoveCursor(400, 300));
  struct Way {
    const char* name;
    std::function<void()> minimize;
  };
  const Way ways[] = {
      {"Begin Rotation", [&] { Click(g.Button("&Begin Rotation")); }},
      {"tray menu Minimize",
       [&] {
         PostTrayClick(g.Main(), WM_RBUTTONUP);
         HWND menu = WaitPopupMenu(g.Pid());
         ASSERT_NE(menu, nullptr) << "no tray menu";
         PickMenuItem(menu, 2);
       }},
      {"system command to the main window", [&] { PostMessageA(g.Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
      {"system command to the application window",
       [&] { PostMessageA(application, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
      {"minimized from outside", [&] { ShowWindowAsync(g.Main(), SW_MINIMIZE); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    SetText(g.SecondsEdit(), "");
    SetForegroundWindow(g.Main());
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == g.Main(); }));
    way.minimize();
    ExpectRefusedInPlace(g, helpers[0]);
    // Ticks while the window was up kept the loaded interval.
    ExpectInterval(PassGap(g, helpers[0]), 2000);
  }
  // A valid field goes to the tray as before.
  SetText(g.SecondsEdit(), "2");
  PostMessageA(application, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(WaitFor([&] { return !g.MainVisible(); }));
}

TEST(IntervalE2E, TrayWithAnEmptyOrZeroFieldKeepsTheRotationGoing) {
  HelperWindows helpers({kAlpha});
  Gyrandel g(WithSettings(SettingsWithSeconds("2")));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  HWND seconds = g.SecondsEdit();
  HWND begin = g.Button("&Begin Rotation");
  ASSERT_NE(begin, nullptr);
  HWND application = ApplicationWindow(g);
  ASSERT_NE(application, nullptr);

  // Already in the tray, the field emptied from outside and the program minimized again: no box
  // where the rotation would cover it; the old interval stays.
  Click(begin);
  ASSERT_TRUE(WaitFor([&] { return !g.MainVisible(); }));
  SetText(seconds, "");
  PostMessageA(application, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(WaitMessageBox(g.Pid(), 1000ms).has_value()) << "a box while rotating";
  EXPECT_FALSE(IsWindowVisible(g.Main()));
  ExpectInterval(PassGap(g, helpers[0]), 2000);
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == helpers[0]; }, 2500ms)) << "no rotation";
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value()) << "a box while rotating";

  // 0 would stop the ticks for good: the tray takes it as 4 and says so in the field.
  PostTrayClick(g.Main(), WM_LBUTTONUP);
  ASSERT_TRUE(WaitFor([&] { return g.MainVisible(); }));
  SetText(seconds, "00");
  Click(begin);
  ASSERT_TRUE(WaitFor([&] { return !g.MainVisible(); }));
  EXPECT_TRUE(WaitFor([&] { return WindowText(seconds) == "4"; })) << WindowText(seconds);
  ExpectInterval(PassGap(g, helpers[0]), 4000);
}

}  // namespace
}  // namespace gyrandel::driver
