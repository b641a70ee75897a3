// The system minimizing and restoring the real program (not its own buttons): a minimize goes to the
// tray and starts the rotation, a restore or a tray click brings the window back whole.
#include <gtest/gtest.h>

#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

HWND ApplicationWindow(Gyrandel& g) { return FindTopLevel(g.Pid(), "TApplication", "Gyrandel", false); }

bool Rotates(const std::vector<HWND>& windows) {
  return WaitFor([&] { return Contains(windows, GetForegroundWindow()); }, 4000ms);
}

bool ShownInFront(Gyrandel& g) {
  return WaitFor([&] { return IsShown(g.Main()) && GetForegroundWindow() == g.Main(); });
}

TEST(SystemMinimizeE2E, MinimizeGoesToTheTrayAndEveryWayBackRestoresTheWindow) {
  HelperWindows helpers({kAlpha});
  Gyrandel g;
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  g.CheckOnly(helpers.Windows());
  SetText(g.SecondsEdit(), "1");
  HWND application = ApplicationWindow(g);
  ASSERT_NE(application, nullptr);

  struct Way {
    const char* name;
    std::function<void()> minimize;
    std::function<void()> restore;
  };
  const Way ways[] = {
      {"system command to the main window, tray click",
       [&] { PostMessageA(g.Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0); },
       [&] { PostTrayClick(g.Main(), WM_LBUTTONUP); }},
      {"minimized from outside, tray click", [&] { ShowWindowAsync(g.Main(), SW_MINIMIZE); },
       [&] { PostTrayClick(g.Main(), WM_LBUTTONUP); }},
      {"system commands to the application window",
       [&] { PostMessageA(application, WM_SYSCOMMAND, SC_MINIMIZE, 0); },
       [&] { PostMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0); }},
      {"minimized from outside again, application restore",
       [&] { ShowWindowAsync(g.Main(), SW_MINIMIZE); },
       [&] { PostMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(ShownInFront(g));
    way.minimize();
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(g.Main()); })) << "the window stayed shown";
    EXPECT_TRUE(TrayIconPresent());
    EXPECT_TRUE(Rotates(helpers.Windows())) << "no rotation in the tray";
    way.restore();
    EXPECT_TRUE(ShownInFront(g)) << "not back in front, or still minimized";
    // Shown again: the ticks no longer bring the helper forward.
    const auto changes = WatchForeground(2500ms, nullptr);
    EXPECT_EQ(changes.size(), 1u) << "rotation went on with the window shown";
  }
}

}  // namespace
}  // namespace gyrandel::driver
