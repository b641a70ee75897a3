// User32WindowSystem on several monitors. Wine shows more than one only on its root window, with
// one monitor per RandR output (scripts/wine-monitors.sh sets up three, the third at negative
// x); in the ordinary test desktop there is one, and every case here is skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/checkable_list.h"
#include "core/monitor_rotation.h"
#include "core/window_placement.h"
#include "core/window_system.h"
#include "desktop/user32_window_system.h"

namespace gyrandel {
namespace {

ScreenRect RectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return {rect.left, rect.top, rect.right, rect.bottom};
}

// The windows are this thread's: one that has not read its queue for 5 s counts as hung, and a
// hung window is never moved.
void Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

bool Eventually(const std::function<bool()>& condition, DWORD milliseconds = 3000) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > milliseconds) return false;
    Pump();
    Sleep(20);
  }
  return true;
}

class MonitorsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Set by scripts/wine-monitors.sh: Wine may take a moment to take the outputs it turned on.
    if (const char* expected = std::getenv("GYR_EXPECT_MONITORS")) {
      const int count = std::atoi(expected);
      ASSERT_TRUE(Eventually([&] { return GetSystemMetrics(SM_CMONITORS) == count; }, 10000))
          << "Wine shows " << GetSystemMetrics(SM_CMONITORS) << " monitors, not " << count;
    }
    if (GetSystemMetrics(SM_CMONITORS) < 2) GTEST_SKIP() << "one monitor";
    monitors_ = system_.EnumMonitors();
    std::sort(monitors_.begin(), monitors_.end(),
              [](const MonitorArea& a, const MonitorArea& b) { return a.number < b.number; });
    ASSERT_EQ(monitors_.size(), static_cast<std::size_t>(GetSystemMetrics(SM_CMONITORS)));
  }
  void TearDown() override {
    for (HWND window : windows_) DestroyWindow(window);
  }

  HWND Window(int x, int y, int width = 300, int height = 200) {
    HWND window = CreateWindowExA(0, "STATIC", "Monitors", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                                  width, height, nullptr, nullptr, GetModuleHandleA(nullptr),
                                  nullptr);
    windows_.push_back(window);
    return window;
  }

  User32WindowSystem system_;
  std::vector<MonitorArea> monitors_;
  std::vector<HWND> windows_;
};

// Numbered 1, 2, ... from the device names, the first (primary) at 0,0, together making up the
// virtual screen.
TEST_F(MonitorsTest, NumberedAsTheSystemNumbersThem) {
  int width = 0;
  int left = 0;
  for (std::size_t i = 0; i < monitors_.size(); ++i) {
    EXPECT_EQ(monitors_[i].number, static_cast<int>(i) + 1);
    width += monitors_[i].monitor.Width();
    left = std::min(left, monitors_[i].monitor.left);
  }
  EXPECT_EQ(monitors_[0].monitor.left, 0);
  EXPECT_EQ(monitors_[0].monitor.top, 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), width);
  EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), left);
}

TEST_F(MonitorsTest, WindowsAndThePointerOnTheirMonitor) {
  for (const MonitorArea& area : monitors_) {
    SCOPED_TRACE(area.number);
    const int x = area.monitor.left;
    EXPECT_EQ(system_.MonitorOfWindow(ToWindowHandle(Window(x + 100, 100))), area.number);
    ASSERT_TRUE(SetCursorPos(x + 200, 300));
    EXPECT_TRUE(Eventually([&] {
      const std::optional<ScreenPoint> cursor = system_.GetCursorPos();
      return cursor && MonitorAt(*cursor, monitors_) == area.number;
    }));
  }
  // Most of it on the second: the second.
  const int second = monitors_[1].monitor.left;
  EXPECT_EQ(system_.MonitorOfWindow(ToWindowHandle(Window(second - 50, 100))), 2);
}

TEST_F(MonitorsTest, RulesPlaceOnAnotherMonitor) {
  HWND window = Window(100, 120);
  const WindowHandle handle = ToWindowHandle(window);
  const ScreenRect before = RectOf(window);
  WindowPlacer placer(system_);
  const MonitorArea& first = monitors_.front();
  const MonitorArea& last = monitors_.back();

  // Moved keeping its size and its place in the work area.
  Pump();
  placer.Place(handle, {ShowAs::AsItIs, last.number});
  const ScreenRect expected = {last.work.left + (before.left - first.work.left),
                               last.work.top + (before.top - first.work.top),
                               last.work.left + (before.right - first.work.left),
                               last.work.top + (before.bottom - first.work.top)};
  EXPECT_TRUE(Eventually([&] { return RectOf(window) == expected; }));
  EXPECT_EQ(system_.MonitorOfWindow(handle), last.number);

  Pump();
  placer.Place(handle, {ShowAs::FillMonitor, {}});
  EXPECT_TRUE(Eventually([&] { return RectOf(window) == last.monitor; }));

  // Back to the first, maximized there: its client area covers that work area.
  Pump();
  placer.Place(handle, {ShowAs::Maximized, 1});
  ASSERT_TRUE(Eventually([&] { return IsZoomed(window) != FALSE; }));
  EXPECT_EQ(system_.MonitorOfWindow(handle), 1);
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  EXPECT_EQ(origin.x, first.work.left);
  EXPECT_EQ(client.right, first.work.Width());

  // A number beyond the monitors changes nothing.
  HWND other = Window(200, 150);
  const ScreenRect placed = RectOf(other);
  Pump();
  EXPECT_TRUE(placer.Place(ToWindowHandle(other), {ShowAs::AsItIs, 9}).missingMonitor);
  Eventually([] { return false; }, 300);
  EXPECT_EQ(RectOf(other), placed);
}

class NoIdleNotice final : public IdleNotice {
 public:
  void Show() override { ADD_FAILURE() << "the idle notice showed"; }
  void Hide() override {}
  bool IsVisible() const override { return false; }
  WindowHandle Handle() const override { return 0; }
};

// Each monitor rotates through its own two windows; the keyboard ends with the window switched
// last, and a rule's "Fill The Monitor" covers the monitor its window is on.
TEST_F(MonitorsTest, EachMonitorRotatesOnItsOwn) {
  InMemoryCheckableList list;
  std::map<WindowHandle, MonitorNumber> home;
  for (int round = 0; round < 2; ++round) {
    for (const MonitorArea& area : monitors_) {
      const WindowHandle window =
          ToWindowHandle(Window(area.monitor.left + 100 + 300 * round, 100 + 50 * round));
      list.Append("", {HandleText(window), "Static", "Monitors"}, true, 0);
      home[window] = area.number;
    }
  }
  const WindowHandle filled = *WindowHandleOfText(list.SubItem(list.Count() - 1, 0));
  PlacingWindowSystem placing(system_, [filled](WindowHandle window) {
    return window == filled ? PlacementRule{ShowAs::FillMonitor, {}} : PlacementRule{};
  });
  NoIdleNotice idle;
  MonitorRotation rotation(placing, idle);
  std::map<MonitorNumber, std::vector<WindowHandle>> shown;
  auto take = [&](const MonitorTick& tick) {
    EXPECT_EQ(tick.steps.size(), monitors_.size());
    for (const MonitorStep& step : tick.steps) {
      EXPECT_EQ(step.action, StepAction::WindowShown) << "monitor " << step.monitor;
      EXPECT_EQ(home[step.window], step.monitor);
      shown[step.monitor].push_back(step.window);
    }
    EXPECT_TRUE(Eventually([&] {
      return GetForegroundWindow() == ToHwnd(tick.steps.back().window);
    }));
  };
  Pump();
  take(rotation.Begin(0, MonitorRowsOf(list, system_, {})));
  Pump();
  take(rotation.Tick(5000, MonitorRowsOf(list, system_, {})));
  for (const MonitorArea& area : monitors_) {
    ASSERT_EQ(shown[area.number].size(), 2u);
    EXPECT_NE(shown[area.number][0], shown[area.number][1]) << "monitor " << area.number;
  }
  const MonitorArea& last = monitors_.back();
  EXPECT_TRUE(Eventually([&] { return RectOf(ToHwnd(filled)) == last.monitor; }));
}

}  // namespace
}  // namespace gyrandel
