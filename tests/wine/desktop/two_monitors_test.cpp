// User32WindowSystem on two monitors side by side. Wine shows two only on its root window with
// two Xinerama heads (scripts/wine-two-monitors.sh sets that up); in the ordinary test desktop
// there is one, and every case here is skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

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

class TwoMonitorsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (GetSystemMetrics(SM_CMONITORS) < 2) GTEST_SKIP() << "one monitor";
    monitors_ = system_.EnumMonitors();
    std::sort(monitors_.begin(), monitors_.end(),
              [](const MonitorArea& a, const MonitorArea& b) { return a.number < b.number; });
    ASSERT_EQ(monitors_.size(), 2u);
  }
  void TearDown() override {
    for (HWND window : windows_) DestroyWindow(window);
  }

  HWND Window(int x, int y, int width = 300, int height = 200) {
    HWND window = CreateWindowExA(0, "STATIC", "Two monitors", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  x, y, width, height, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    windows_.push_back(window);
    return window;
  }

  User32WindowSystem system_;
  std::vector<MonitorArea> monitors_;
  std::vector<HWND> windows_;
};

TEST_F(TwoMonitorsTest, NumberedSideBySide) {
  EXPECT_EQ(monitors_[0].number, 1);
  EXPECT_EQ(monitors_[1].number, 2);
  EXPECT_EQ(monitors_[0].monitor.right, monitors_[1].monitor.left);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN),
            monitors_[0].monitor.Width() + monitors_[1].monitor.Width());
}

TEST_F(TwoMonitorsTest, WindowsAndThePointerOnTheirMonitor) {
  const int second = monitors_[1].monitor.left;
  EXPECT_EQ(system_.MonitorOfWindow(ToWindowHandle(Window(100, 100))), 1);
  EXPECT_EQ(system_.MonitorOfWindow(ToWindowHandle(Window(second + 100, 100))), 2);
  // Most of it on the second: the second.
  EXPECT_EQ(system_.MonitorOfWindow(ToWindowHandle(Window(second - 50, 100))), 2);
  ASSERT_TRUE(SetCursorPos(second + 200, 300));
  ASSERT_TRUE(Eventually([&] { return system_.GetCursorPos().has_value(); }));
  EXPECT_TRUE(Eventually([&] { return MonitorAt(*system_.GetCursorPos(), monitors_) == 2; }));
}

TEST_F(TwoMonitorsTest, RulesPlaceOnTheOtherMonitor) {
  HWND window = Window(100, 120);
  const WindowHandle handle = ToWindowHandle(window);
  const ScreenRect before = RectOf(window);
  WindowPlacer placer(system_);
  const MonitorArea& one = monitors_[0];
  const MonitorArea& two = monitors_[1];

  // Moved keeping its size and its place in the work area.
  Pump();
  placer.Place(handle, {ShowAs::AsItIs, 2});
  const ScreenRect expected = {two.work.left + (before.left - one.work.left),
                               two.work.top + (before.top - one.work.top),
                               two.work.left + (before.right - one.work.left),
                               two.work.top + (before.bottom - one.work.top)};
  EXPECT_TRUE(Eventually([&] { return RectOf(window) == expected; }));
  EXPECT_EQ(system_.MonitorOfWindow(handle), 2);

  Pump();
  placer.Place(handle, {ShowAs::FillMonitor, {}});
  EXPECT_TRUE(Eventually([&] { return RectOf(window) == two.monitor; }));

  // Back to the first, maximized there: its client area covers that work area.
  Pump();
  placer.Place(handle, {ShowAs::Maximized, 1});
  ASSERT_TRUE(Eventually([&] { return IsZoomed(window) != FALSE; }));
  EXPECT_EQ(system_.MonitorOfWindow(handle), 1);
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  EXPECT_EQ(origin.x, one.work.left);
  EXPECT_EQ(client.right, one.work.Width());
}

}  // namespace
}  // namespace gyrandel
