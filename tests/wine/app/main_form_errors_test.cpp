// The main window over a desktop that fails on demand: a lasting fault in the ticks while rotating
// in the tray shows no box and the rotation goes on; while the window is shown, the fault is shown
// in one box at a time, owned by the main window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>

#include "tests/fakes/fake_desktop.h"
#include "tests/wine/toolkit/box_watcher.h"
#include "tests/wine/toolkit/test_form.h"
#include "toolkit/application.h"
#include "toolkit/error_report.h"
#include "ui/main_form.h"

namespace gyrandel {
namespace {

using namespace std::chrono_literals;
using toolkit::testing::BoxWatcher;
using toolkit::testing::PumpUntil;

// The fake desktop, with faults that can be switched on.
class FaultyDesktop final : public WindowSystem {
 public:
  fakes::FakeDesktop desktop;
  bool failEnumeration = false;
  bool failForeground = false;
  int foregroundAsks = 0;

  void EnumWindows(const std::function<void(WindowHandle)>& visit) override {
    if (failEnumeration) throw std::runtime_error("enumeration fault");
    desktop.EnumWindows(visit);
  }
  WindowHandle GetParent(WindowHandle w) override { return desktop.GetParent(w); }
  bool IsWindowVisible(WindowHandle w) override { return desktop.IsWindowVisible(w); }
  bool IsIconic(WindowHandle w) override { return desktop.IsIconic(w); }
  std::string GetWindowTextA(WindowHandle w) override { return desktop.GetWindowTextA(w); }
  std::string GetClassNameA(WindowHandle w) override { return desktop.GetClassNameA(w); }
  std::uint32_t GetWindowProcessId(WindowHandle w) override { return desktop.GetWindowProcessId(w); }
  bool IsHungAppWindow(WindowHandle w) override { return desktop.IsHungAppWindow(w); }
  WindowHandle GetForegroundWindow() override {
    ++foregroundAsks;
    if (failForeground) throw std::runtime_error("foreground fault");
    return desktop.GetForegroundWindow();
  }
  void ShowWindow(WindowHandle w, ShowCommand command) override { desktop.ShowWindow(w, command); }
  bool SetForegroundWindow(WindowHandle w) override { return desktop.SetForegroundWindow(w); }
  void keybd_event(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override {
    desktop.keybd_event(vk, scan, flags);
  }
  std::uint32_t GetTickCount() override { return desktop.GetTickCount(); }
  std::uint32_t GetLastInputTick() override { return desktop.GetLastInputTick(); }
};

struct Found {
  const char* cls;
  std::string text;
  HWND window = nullptr;
};

BOOL CALLBACK FindChild(HWND window, LPARAM lParam) {
  auto& found = *reinterpret_cast<Found*>(lParam);
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (lstrcmpiA(cls, found.cls) != 0) return TRUE;
  if (!found.text.empty() && toolkit::WindowText(window) != found.text) return TRUE;
  found.window = window;
  return FALSE;
}

HWND Child(HWND parent, const char* cls, const std::string& text = "") {
  Found found{cls, text};
  EnumChildWindows(parent, &FindChild, reinterpret_cast<LPARAM>(&found));
  return found.window;
}

class MainFormErrorsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { toolkit::testing::InitControls(); }

  MainFormErrorsTest() {
    faulty_.desktop.Add({.handle = 1001, .className = "GyrHelperA", .title = "Helper Alpha"});
    faulty_.desktop.Add({.handle = 1002, .className = "GyrHelperB", .title = "Helper Beta"});
    form_ = std::make_unique<TMainForm>(application_, faulty_, nullptr);
    form_->RestoreFromTray();
    main_ = form_->Handle();
    HWND selector = Child(main_, UPDOWN_CLASSA);
    seconds_ = reinterpret_cast<HWND>(SendMessageA(selector, UDM_GETBUDDY, 0, 0));
    begin_ = Child(main_, "Button", "&Begin Rotation");
  }

  toolkit::Application application_{"Gyrandel"};
  FaultyDesktop faulty_;
  std::unique_ptr<TMainForm> form_;
  HWND main_ = nullptr;
  HWND seconds_ = nullptr;
  HWND begin_ = nullptr;
};

bool ForegroundAsked(const fakes::FakeDesktop& desktop, WindowHandle window) {
  for (const auto& call : desktop.calls) {
    if (call == fakes::DesktopCall::Foreground(window)) return true;
  }
  return false;
}

TEST_F(MainFormErrorsTest, LastingFaultInTheTrayShowsNoBoxAndTheRotationGoesOn) {
  ASSERT_NE(seconds_, nullptr);
  ASSERT_NE(begin_, nullptr);
  SetWindowTextA(seconds_, "1");
  faulty_.failForeground = true;
  BoxWatcher boxes(100ms);
  PostMessageA(begin_, BM_CLICK, 0, 0);
  // Begin Rotation's own step, then one per interval.
  EXPECT_TRUE(PumpUntil([&] { return faulty_.foregroundAsks >= 4; }, 6s)) << faulty_.foregroundAsks;
  EXPECT_FALSE(IsWindowVisible(main_));
  EXPECT_EQ(static_cast<int>(form_->ErrorLog().Count()), faulty_.foregroundAsks);
  EXPECT_EQ(form_->ErrorLog().Last(), "foreground fault");

  // The fault goes away: the next tick brings a window forward.
  faulty_.failForeground = false;
  EXPECT_TRUE(PumpUntil([&] { return ForegroundAsked(faulty_.desktop, 1001) || ForegroundAsked(faulty_.desktop, 1002); }, 3s));
  boxes.Stop();
  EXPECT_EQ(boxes.BoxesSeen(), 0) << boxes.LastText();
}

TEST_F(MainFormErrorsTest, LastingFaultWhileShownIsOneBoxOwnedByTheMainWindow) {
  ASSERT_NE(seconds_, nullptr);
  SetWindowTextA(seconds_, "1");
  SendMessageA(seconds_, WM_CHAR, '\r', 0);  // Enter sets the interval
  const unsigned long before = form_->ErrorLog().Count();
  faulty_.failEnumeration = true;
  BoxWatcher boxes(2500ms);
  // One box, answered after two more intervals, whose ticks fail too.
  const bool shown = PumpUntil([&] { return boxes.BoxesSeen() >= 1 && !toolkit::ErrorReportOpen(); }, 6s);
  faulty_.failEnumeration = false;
  boxes.Stop();

  EXPECT_TRUE(shown);
  EXPECT_EQ(boxes.MostAtOnce(), 1);
  ASSERT_GE(boxes.BoxesSeen(), 1);
  for (HWND owner : boxes.Owners()) EXPECT_EQ(owner, main_);
  EXPECT_EQ(boxes.LastText(), "enumeration fault");
  EXPECT_GE(form_->ErrorLog().Count(), before + 1) << "ticks while the box was open";
  EXPECT_TRUE(IsWindowVisible(main_));
  EXPECT_TRUE(IsWindowEnabled(main_));
}

}  // namespace
}  // namespace gyrandel
