// Monitors in the running program, seen from outside. Wine shows one monitor here, so "Rotate
// Each Monitor On Its Own" is held to today's rotation on it; a rule's "Show As" and "Monitor"
// are measured on the helper windows' rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine/driver/event_log.h"
#include "tests/wine/program/e2e.h"
#include "tests/wine/program/window_rects.h"

namespace gyrandel::driver {
namespace {

std::string Settings(const std::string& extra) {
  return "classnames=0\r\nexcludeminimized=yes\r\nseconds=1\r\n" + extra;
}

MONITORINFO MonitorOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info;
}

// The helpers that came to the front, in order, each once per turn.
std::vector<HWND> Turns(const std::vector<ForegroundChange>& changes,
                        const std::vector<HWND>& helpers) {
  std::vector<HWND> turns;
  for (const ForegroundChange& change : changes)
    if (Contains(helpers, change.window)) turns.push_back(change.window);
  return turns;
}

void BeginRotation(Gyrandel& g) {
  ASSERT_TRUE(MoveCursor(400, 700));
  Click(g.Button("&Begin Rotation"));
  ASSERT_TRUE(WaitFor([&] { return !g.MainVisible(); }));
}

// On one monitor the option changes nothing: the checked windows come in list order, at the
// interval, as with the option off.
TEST(MonitorsE2E, EachMonitorOnItsOwnRotatesOneMonitorAsBefore) {
  for (const char* perMonitor : {"", "permonitor=yes\r\n"}) {
    SCOPED_TRACE(*perMonitor ? "permonitor=yes" : "without the key");
    HelperWindows helpers({kAlpha, kBeta, kGamma});
    Gyrandel g(WithSettings(Settings(perMonitor)));
    ASSERT_TRUE(g.WaitListed(helpers.Windows()));
    const auto rows = g.Rows();
    const int alpha = RowOf(rows, helpers[0]);
    const int gamma = RowOf(rows, helpers[2]);
    ASSERT_GE(alpha, 0);
    ASSERT_GE(gamma, 0);
    g.CheckOnly({helpers[0], helpers[2]});
    BeginRotation(g);
    const auto changes = WatchForeground(6500ms, nullptr);
    const std::vector<HWND> turns = Turns(changes, helpers.Windows());
    ASSERT_GE(turns.size(), 5u);
    // List order: the row above comes first after the other.
    const HWND first = alpha < gamma ? helpers[0] : helpers[2];
    const HWND second = first == helpers[0] ? helpers[2] : helpers[0];
    for (size_t i = 1; i < turns.size(); ++i)
      EXPECT_EQ(turns[i], turns[i - 1] == first ? second : first) << "turn " << i;
    // Each stay lasts the interval.
    for (size_t i = 1; i + 1 < changes.size(); ++i) {
      if (!Contains(helpers.Windows(), changes[i].window)) continue;
      const long long stay =
          std::chrono::duration_cast<Millis>(changes[i + 1].at - changes[i].at).count();
      EXPECT_GE(stay, 750) << "stay " << i;
      EXPECT_LE(stay, 1600) << "stay " << i;
    }
  }
}

// "Maximized" leaves the size to the system (the work area, with the frame beyond it); "Fill The
// Monitor" covers the whole monitor, frame and all. Wine's virtual desktop gives its task bar no
// room of its own (the work area is the whole monitor, and SPI_SETWORKAREA does not change what
// GetMonitorInfo answers), so the two differ here by the frame.
TEST(MonitorsE2E, ShowAsMaximizedAndFillTheMonitorWhenTheWindowsTurnComes) {
  for (const bool permonitor : {false, true}) {
    SCOPED_TRACE(permonitor ? "permonitor=yes" : "one rotation");
    HelperWindows helpers({kAlpha, kBeta});
    Gyrandel g(WithSettings(Settings(std::string(permonitor ? "permonitor=yes\r\n" : "") +
                                     "rules=2\r\n"
                                     "rule0=|||GyrHelperA|\r\nrule0.show=maximized\r\n"
                                     "rule1=|||GyrHelperB|\r\nrule1.show=fill\r\n")));
    ASSERT_TRUE(g.WaitListed(helpers.Windows()));
    const RECT alphaBefore = WindowRect(helpers[0]);
    const RECT betaBefore = WindowRect(helpers[1]);
    const MONITORINFO monitor = MonitorOf(helpers[0]);
    EXPECT_FALSE(IsZoomed(helpers[0]));
    EXPECT_FALSE(betaBefore == monitor.rcMonitor);
    g.CheckOnly(helpers.Windows());
    BeginRotation(g);
    // The style flips in Alpha's own thread before the move lands: wait for the rectangle too.
    EXPECT_TRUE(WaitFor(
        [&] {
          const RECT now = WindowRect(helpers[0]);
          return IsZoomed(helpers[0]) != FALSE && now.left <= monitor.rcWork.left &&
                 now.top <= monitor.rcWork.top && now.right >= monitor.rcWork.right &&
                 now.bottom >= monitor.rcWork.bottom;
        },
        4000ms))
        << "Alpha was not maximized: " << Describe(WindowRect(helpers[0]));
    // The frame lies beyond the work area by the same width on every side it has one.
    const RECT zoomed = WindowRect(helpers[0]);
    EXPECT_LE(zoomed.left, monitor.rcWork.left) << Describe(zoomed);
    EXPECT_LE(zoomed.top, monitor.rcWork.top) << Describe(zoomed);
    EXPECT_GE(zoomed.right, monitor.rcWork.right) << Describe(zoomed);
    EXPECT_GE(zoomed.bottom, monitor.rcWork.bottom) << Describe(zoomed);
    EXPECT_EQ(monitor.rcWork.left - zoomed.left, zoomed.right - monitor.rcWork.right)
        << Describe(zoomed);
    EXPECT_EQ(monitor.rcWork.bottom - monitor.rcWork.top - (zoomed.bottom - zoomed.top),
              monitor.rcWork.right - monitor.rcWork.left - (zoomed.right - zoomed.left))
        << "the frame is as wide at the bottom as at the sides: " << Describe(zoomed);
    EXPECT_TRUE(WaitFor([&] { return WindowRect(helpers[1]) == monitor.rcMonitor; }, 4000ms))
        << "Beta does not cover the monitor " << Describe(monitor.rcMonitor) << ": "
        << Describe(WindowRect(helpers[1]));
    EXPECT_FALSE(IsZoomed(helpers[1])) << "filled, not maximized";
    EXPECT_FALSE(alphaBefore == zoomed);
    EXPECT_FALSE(zoomed == monitor.rcMonitor) << "the frame lies beyond the monitor";
  }
}

// A monitor that does not exist: the window stays where it is and the log says so once.
TEST(MonitorsE2E, ARulesMonitorThatDoesNotExistChangesNothingAndIsLoggedOnce) {
  RemoveLogFiles();
  {
    HelperWindows helpers({kAlpha, kBeta});
    Gyrandel g(WithSettings(Settings("log=yes\r\nrules=1\r\n"
                                     "rule0=|||GyrHelperA|\r\nrule0.monitor=7\r\n")));
    ASSERT_TRUE(g.WaitListed(helpers.Windows()));
    const RECT before = WindowRect(helpers[0]);
    g.CheckOnly(helpers.Windows());
    BeginRotation(g);
    const auto changes = WatchForeground(5000ms, nullptr);
    const std::vector<HWND> turns = Turns(changes, helpers.Windows());
    EXPECT_GE(std::count(turns.begin(), turns.end(), helpers[0]), 2) << "Alpha's turns";
    EXPECT_TRUE(WindowRect(helpers[0]) == before) << Describe(WindowRect(helpers[0]));
    EXPECT_FALSE(IsZoomed(helpers[0]));
    const auto entries = EntriesOf(ReadLogEntries(), "no such monitor");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].details, "7");
  }
  RemoveLogFiles();
}

// The option as the file has it, turned off and on in More Options, saved, and read again.
TEST(MonitorsE2E, TheOptionIsShownChangedSavedAndReadAgain) {
  const std::string option = "Rotate Ea&ch Monitor On Its Own";
  std::string settings = Settings("permonitor=yes\r\n");
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "on in the file" : "off in the file");
    Gyrandel g(WithSettings(settings));
    ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
    HWND form = OpenMoreOptionsByMenu(g);
    ASSERT_NE(form, nullptr) << "no More Options window";
    HWND box = FindDescendant(form, "Button", option);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(IsChecked(box), before);
    Click(box);
    ASSERT_TRUE(WaitFor([&] { return IsChecked(box) != before; }));
    Click(FindDescendant(form, "Button", "OK"));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(form) || !IsWindowVisible(form); }));
    HWND save = g.Button("Save Settings For Next Time");
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); })) << "Save stayed disabled";
    Click(save);
    ASSERT_TRUE(WaitFor([&] { return !IsEnabled(save); })) << "not saved";
    settings = ReadFile(g.SettingsPath());
    if (before) {
      EXPECT_EQ(settings.find("permonitor="), std::string::npos) << settings;
    } else {
      EXPECT_NE(settings.find("\r\npermonitor=yes\r\n"), std::string::npos) << settings;
    }
  }
}

}  // namespace
}  // namespace gyrandel::driver
