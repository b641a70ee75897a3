// "Rotate Each Monitor On Its Own" and a rule's monitor on a display with several monitors, seen
// from outside. Wine shows several only on the X root window (scripts/wine-monitors.sh: monitor 2
// right of monitor 1); elsewhere every case is skipped. There, without a window manager, Wine
// raises no window that comes forward, and two switches within milliseconds show in the
// foreground as the second alone: what is in front on a monitor is the helper window on it that
// was activated last, as the helper processes record it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/wine/driver/tray_tip.h"
#include "tests/wine/program/e2e.h"
#include "tests/wine/program/window_rects.h"

namespace gyrandel::driver {
namespace {

const HelperSpec kDelta{"GyrHelperD", "Helper Delta"};

// Where no helper window appears, on monitor 1; the same place on monitor 2 is kRest + its left.
constexpr int kRestX = 900;
constexpr int kRestY = 700;

std::string Settings(const std::string& extra) {
  // Wine's own tray window appears with the icon: it must not join the rotation.
  return "classnames=0\r\nexcludeminimized=yes\r\nincludenewwindows=no\r\nseconds=1\r\n" + extra;
}

struct Monitor {
  HMONITOR handle = nullptr;
  RECT area{};  // the whole monitor
  RECT work{};
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM found) {
  MONITORINFOEXA info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  // Numbered as the display settings number them: \\.\DISPLAY2 is monitor 2.
  const std::string device = info.szDevice;
  const auto digits = device.find_last_not_of("0123456789") + 1;
  if (digits < device.size()) {
    (*reinterpret_cast<std::map<int, Monitor>*>(found))[std::atoi(device.c_str() + digits)] =
        Monitor{monitor, info.rcMonitor, info.rcWork};
  }
  return TRUE;
}

int MonitorOf(const std::map<int, Monitor>& monitors, HWND window) {
  const HMONITOR handle = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  for (const auto& [number, monitor] : monitors)
    if (monitor.handle == handle) return number;
  return 0;
}

// The activations of `windows`, in order.
std::vector<Activation> Of(const std::vector<Activation>& log, const std::vector<HWND>& windows,
                           DWORD from = 0) {
  std::vector<Activation> turns;
  for (const Activation& a : log)
    if (Contains(windows, a.window) && static_cast<LONG>(a.tick - from) >= 0) turns.push_back(a);
  return turns;
}

// Each turn brings forward the other window than the turn before, and lasts [low, high] ms.
void ExpectAlternatingStays(const std::vector<Activation>& turns, long low, long high) {
  for (size_t i = 1; i < turns.size(); ++i) {
    EXPECT_NE(turns[i].window, turns[i - 1].window) << "turn " << i;
    const long stay = static_cast<long>(turns[i].tick - turns[i - 1].tick);
    EXPECT_GE(stay, low) << "turn " << i;
    EXPECT_LE(stay, high) << "turn " << i;
  }
}

// A real move of the pointer, as a mouse makes it, anywhere on the monitors; answers once the
// system reports the pointer there.
bool MoveMouseTo(int x, int y) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(x - left, 65535, GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1);
  input.mi.dy = MulDiv(y - top, 65535, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  SendInput(1, &input, sizeof input);
  return WaitFor([&] {
    POINT at{};
    return GetCursorPos(&at) && at.x == x && at.y == y;
  });
}

class TwoMonitorsE2E : public testing::Test {
 protected:
  void SetUp() override {
    // Set by scripts/wine-monitors.sh: Wine may take a moment to take the outputs it turned on.
    if (const char* expected = std::getenv("GYR_EXPECT_MONITORS")) {
      const int count = std::atoi(expected);
      ASSERT_TRUE(WaitFor([&] { return GetSystemMetrics(SM_CMONITORS) == count; }, 10s))
          << "Wine shows " << GetSystemMetrics(SM_CMONITORS) << " monitors, not " << count;
    }
    if (GetSystemMetrics(SM_CMONITORS) < 2) GTEST_SKIP() << "one monitor";
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors_));
    ASSERT_EQ(monitors_.count(1), 1u);
    ASSERT_EQ(monitors_.count(2), 1u);
    ASSERT_TRUE(MoveCursor(kRestX, kRestY));
    ASSERT_EQ(MonitorOfPoint(kRestX, kRestY), 1);
  }

  int MonitorOfPoint(int x, int y) const {
    const HMONITOR handle = MonitorFromPoint({x, y}, MONITOR_DEFAULTTONULL);
    for (const auto& [number, monitor] : monitors_)
      if (monitor.handle == handle) return number;
    return 0;
  }

  // The same place in monitor `to`'s work area as the window has in monitor 1's; answers once
  // the window is there.
  bool MoveToMonitor(HWND window, int to) {
    const RECT before = WindowRect(window);
    const int x = before.left - monitors_[1].work.left + monitors_[to].work.left;
    const int y = before.top - monitors_[1].work.top + monitors_[to].work.top;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return WaitFor([&] {
      const RECT now = WindowRect(window);
      return now.left == x && now.top == y && MonitorOf(monitors_, window) == to;
    });
  }

  // "Begin Rotation" with `windows` checked; answers once the first of them has come forward.
  bool BeginRotation(Gyrandel& g, const std::vector<HWND>& windows) {
    if (!g.WaitListed(windows)) return false;
    g.CheckOnly(windows);
    begun_ = GetTickCount();
    Click(g.Button("&Begin Rotation"));
    // Wine on the root window waits 2 s for a window manager when our main window hides.
    return WaitFor([&] { return !Of(log_.Entries(), windows, begun_).empty(); }, 6000ms);
  }

  // Made before the helpers, so that they record every activation.
  ActivationLog log_;
  std::map<int, Monitor> monitors_;
  DWORD begun_ = 0;  // when "Begin Rotation" was pressed
};

// Monitor 1 rotates Alpha and Beta every second, monitor 2 Gamma and Delta every two (their
// rules' seconds), each in list order on its own; the keyboard ends with the one switched last.
TEST_F(TwoMonitorsE2E, EachMonitorRotatesItsOwnWindowsAtItsOwnInterval) {
  HelperWindows helpers({kAlpha, kBeta, kGamma, kDelta});
  const std::vector<HWND> one = {helpers[0], helpers[1]};
  const std::vector<HWND> two = {helpers[2], helpers[3]};
  for (HWND window : two) ASSERT_TRUE(MoveToMonitor(window, 2));
  Gyrandel g(WithSettings(Settings("permonitor=yes\r\nrules=2\r\n"
                                   "rule0=2|||GyrHelperC|\r\nrule1=2|||GyrHelperD|\r\n")));
  ASSERT_TRUE(BeginRotation(g, helpers.Windows()));
  const DWORD start = GetTickCount();
  ASSERT_TRUE(WaitFor([&] { return GetTickCount() - start >= 7500; }, 10s));
  const std::vector<Activation> log = log_.Entries();
  const std::vector<Activation> turnsOne = Of(log, one, begun_);
  const std::vector<Activation> turnsTwo = Of(log, two, begun_);
  {
    SCOPED_TRACE("monitor 1, every second");
    EXPECT_GE(turnsOne.size(), 7u);
    ExpectAlternatingStays(turnsOne, 750, 1600);
  }
  {
    SCOPED_TRACE("monitor 2, every two seconds");
    EXPECT_GE(turnsTwo.size(), 4u);
    ExpectAlternatingStays(turnsTwo, 1750, 2600);
  }
  for (HWND window : helpers.Windows())
    EXPECT_EQ(MonitorOf(monitors_, window), window == helpers[0] || window == helpers[1] ? 1 : 2)
        << "no window moved";
  // Between two ticks, the window that came forward last has the keyboard.
  std::vector<Activation> now;
  EXPECT_TRUE(WaitFor([&] {
    now = log_.Entries();
    return !now.empty() && GetTickCount() - now.back().tick >= 300 &&
           GetForegroundWindow() == now.back().window && log_.Entries().size() == now.size();
  }, 3000ms)) << "the foreground is not the window switched last";
}

// Beta, moved to monitor 2 right after a tick, comes forward there at monitor 2's next tick and
// then takes turns with Gamma; Alpha, alone on monitor 1 now, stays in front there.
TEST_F(TwoMonitorsE2E, AWindowMovedToTheOtherMonitorJoinsItsRotationAtItsNextTick) {
  HelperWindows helpers({kAlpha, kBeta, kGamma});
  const HWND alpha = helpers[0];
  const HWND beta = helpers[1];
  const HWND gamma = helpers[2];
  ASSERT_TRUE(MoveToMonitor(gamma, 2));
  Gyrandel g(WithSettings(Settings("permonitor=yes\r\n")));
  ASSERT_TRUE(BeginRotation(g, helpers.Windows()));
  // Both of monitor 1's windows have had a turn there: Beta is in monitor 1's rotation.
  ASSERT_TRUE(WaitFor([&] {
    const auto turns = Of(log_.Entries(), {alpha, beta}, begun_);
    return turns.size() >= 2 && turns[turns.size() - 1].window != turns[turns.size() - 2].window;
  }, 4000ms));
  // Between two ticks, and with Beta not in front: the window in front counts as the user's
  // place on its monitor, and Beta's move would make it monitor 2's.
  ASSERT_TRUE(WaitFor([&] {
    const auto log = log_.Entries();
    return log.back().window != beta && GetTickCount() - log.back().tick >= 100 &&
           GetTickCount() - log.back().tick <= 300 && GetForegroundWindow() == log.back().window;
  }, 6000ms));
  ASSERT_TRUE(MoveToMonitor(beta, 2));
  const DWORD moved = GetTickCount();
  ASSERT_TRUE(WaitFor([&] { return GetTickCount() - moved >= 5000; }, 7000ms));
  const std::vector<Activation> log = log_.Entries();
  const std::vector<Activation> turnsTwo = Of(log, {beta, gamma}, moved);
  ASSERT_FALSE(turnsTwo.empty());
  EXPECT_EQ(turnsTwo.front().window, beta) << "Beta's turn came not first on monitor 2";
  EXPECT_LE(static_cast<long>(turnsTwo.front().tick - moved), 1600) << "not at the next tick";
  EXPECT_GE(turnsTwo.size(), 4u);
  ExpectAlternatingStays(turnsTwo, 750, 1600);
  // Monitor 1 has Alpha alone: it comes forward whenever the keyboard was on monitor 2, and no
  // other window of monitor 1's comes.
  const std::vector<Activation> turnsOne = Of(log, {alpha}, moved);
  EXPECT_GE(turnsOne.size(), 1u);
  EXPECT_EQ(MonitorOf(monitors_, beta), 2) << "Beta was moved back: " << Describe(WindowRect(beta));
  EXPECT_EQ(MonitorOf(monitors_, alpha), 1);
}

// A rule's monitor moves its window there when its turn comes, keeping its size and its place in
// the work area; "Fill The Monitor" with monitor 2 covers monitor 2's whole area.
TEST_F(TwoMonitorsE2E, ARulesMonitorMovesTheWindowThereAndFillTheMonitorCoversIt) {
  for (const bool permonitor : {true, false}) {
    SCOPED_TRACE(permonitor ? "permonitor=yes" : "one rotation");
    HelperWindows helpers({kAlpha, kBeta});
    Gyrandel g(WithSettings(Settings(std::string(permonitor ? "permonitor=yes\r\n" : "") +
                                     "rules=2\r\n"
                                     "rule0=|||GyrHelperA|\r\nrule0.monitor=2\r\n"
                                     "rule1=|||GyrHelperB|\r\nrule1.show=fill\r\n"
                                     "rule1.monitor=2\r\n")));
    const RECT alphaBefore = WindowRect(helpers[0]);
    const Monitor& first = monitors_[1];
    const Monitor& second = monitors_[2];
    ASSERT_EQ(MonitorOf(monitors_, helpers[0]), 1);
    ASSERT_EQ(MonitorOf(monitors_, helpers[1]), 1);
    const RECT alphaThere = {alphaBefore.left - first.work.left + second.work.left,
                             alphaBefore.top - first.work.top + second.work.top,
                             alphaBefore.right - first.work.left + second.work.left,
                             alphaBefore.bottom - first.work.top + second.work.top};
    ASSERT_TRUE(BeginRotation(g, helpers.Windows()));
    EXPECT_TRUE(WaitFor([&] { return WindowRect(helpers[0]) == alphaThere; }, 4000ms))
        << "Alpha is not at " << Describe(alphaThere) << ": " << Describe(WindowRect(helpers[0]));
    EXPECT_TRUE(WaitFor([&] { return WindowRect(helpers[1]) == second.area; }, 4000ms))
        << "Beta does not cover monitor 2 " << Describe(second.area) << ": "
        << Describe(WindowRect(helpers[1]));
    EXPECT_FALSE(IsZoomed(helpers[1])) << "filled, not maximized";
    EXPECT_EQ(MonitorOf(monitors_, helpers[0]), 2);
    EXPECT_EQ(MonitorOf(monitors_, helpers[1]), 2);
  }
}

// Input on monitor 2 holds monitor 2 only, and the tray tip names it; monitor 1 goes on. Mouse
// input is on the monitor under the pointer, keyboard input on the monitor of the window that
// has the keyboard. Three seconds without input later, monitor 2 goes on too.
TEST_F(TwoMonitorsE2E, InputOnMonitor2HoldsOnlyMonitor2AndTheTipSaysSo) {
  const std::string heldTip = "Gyrandel - paused while in use on monitor 2";
  for (const bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "the mouse moved on monitor 2" : "a key for a window on monitor 2");
    ASSERT_TRUE(MoveCursor(kRestX, kRestY));
    HelperWindows helpers({kAlpha, kBeta, kGamma, kDelta});
    const std::vector<HWND> one = {helpers[0], helpers[1]};
    const std::vector<HWND> two = {helpers[2], helpers[3]};
    for (HWND window : two) ASSERT_TRUE(MoveToMonitor(window, 2));
    Gyrandel g(WithSettings(Settings("permonitor=yes\r\npauseonuse=3\r\n")));
    ASSERT_TRUE(BeginRotation(g, helpers.Windows()));
    // Both monitors rotate.
    ASSERT_TRUE(WaitFor([&] {
      const auto log = log_.Entries();
      return Of(log, one, begun_).size() >= 2 && Of(log, two, begun_).size() >= 2;
    }, 4000ms));
    EXPECT_FALSE(TipShown(heldTip));
    const int x = kRestX + monitors_[2].area.left - monitors_[1].area.left;
    ASSERT_EQ(MonitorOfPoint(x, kRestY), 2);
    // Between two ticks (input right after a switch of ours is taken for the switch's own), and
    // for the keys, while a window of monitor 2's has the keyboard.
    ASSERT_TRUE(WaitFor([&] {
      const Activation last = log_.Entries().back();
      const DWORD since = GetTickCount() - last.tick;
      return since >= 300 && since <= 600 &&
             (mouse || (Contains(two, last.window) && GetForegroundWindow() == last.window));
    }, 6000ms));
    if (mouse) {
      ASSERT_TRUE(MoveMouseTo(x, kRestY));
    } else {
      SendKeyChord({VK_SHIFT});
    }
    const DWORD used = GetTickCount();
    ASSERT_TRUE(WaitFor([&] { return TipShown(heldTip); }, 3000ms))
        << "tips: " << (TrayTips().empty() ? std::string("none") : TrayTips().front());
    const DWORD held = GetTickCount();
    // Held: monitor 2 stays as it is while monitor 1 goes on, until three seconds without input.
    ASSERT_TRUE(WaitFor([&] { return GetTickCount() - used >= 2500; }, 3000ms));
    EXPECT_TRUE(TipShown(heldTip)) << "the hold ended early";
    const std::vector<Activation> whileHeld = log_.Entries();
    EXPECT_TRUE(Of(whileHeld, two, used).empty()) << "monitor 2 moved on while held";
    EXPECT_GE(Of(whileHeld, one, held).size(), 1u) << "monitor 1 stopped";
    EXPECT_TRUE(WaitFor([&] { return !TipShown(heldTip); }, 3000ms)) << "the hold did not end";
    EXPECT_TRUE(WaitFor([&] { return !Of(log_.Entries(), two, held).empty(); }, 3000ms))
        << "monitor 2 did not go on";
  }
}

}  // namespace
}  // namespace gyrandel::driver
