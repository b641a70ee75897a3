// The main window over a desktop that fails on demand: a lasting fault in the ticks while rotating
// in the tray shows no box and the rotation goes on; while the window is shown, the fault is shown
// in one box at a time, owned by the main window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/fakes/fake_desktop.h"
#include "tests/wine/toolkit/box_watcher.h"
#include "tests/wine/toolkit/test_form.h"
#include "toolkit/application.h"
#include "toolkit/error_report.h"
#include "platform/event_log_file.h"
#include "ui/main_form.h"
#include "platform/settings_file.h"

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
  bool IsWindowCloaked(WindowHandle w) override { return desktop.IsWindowCloaked(w); }
  bool IsIconic(WindowHandle w) override { return desktop.IsIconic(w); }
  std::string GetWindowTextUtf8(WindowHandle w) override { return desktop.GetWindowTextUtf8(w); }
  std::string GetClassNameUtf8(WindowHandle w) override { return desktop.GetClassNameUtf8(w); }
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

HWND Child(HWND parent, const char* cls, const std::string& text = "") {
  return toolkit::testing::FindChildWindow(parent, cls, text);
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

// Settings with "Keep A Log" on beside the program before the main window reads them, and a log
// of its own.
class LogOnSettings {
 protected:
  LogOnSettings() {
    RemoveLog();
    std::ofstream(SettingsFilePath(), std::ios::binary)
        << "classnames=0\r\nexcludeminimized=no\r\nseconds=1\r\nlog=yes\r\n";
  }
  ~LogOnSettings() {
    DeleteFileA(SettingsFilePath().c_str());
    RemoveLog();
  }
  static void RemoveLog() {
    DeleteFileW(platform::LogFilePath().c_str());
    DeleteFileW((platform::LogFilePath() + L".old").c_str());
  }
  static std::string LogText() {
    HANDLE file = CreateFileW(platform::LogFilePath().c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    text.resize(read);
    return text;
  }
  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }
};

class MainFormLogTest : protected LogOnSettings, public MainFormErrorsTest {};

// The same fault at every tick is one line within a minute, and its count once the run ends.
TEST_F(MainFormLogTest, FaultsInTheTrayAreWrittenToTheLogOnceWithTheirCount) {
  ASSERT_NE(begin_, nullptr);
  faulty_.failForeground = true;
  PostMessageA(begin_, BM_CLICK, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return faulty_.foregroundAsks >= 3; }, 6s)) << faulty_.foregroundAsks;
  faulty_.failForeground = false;
  const int faults = static_cast<int>(form_->ErrorLog().Count());
  EXPECT_GE(faults, 3);
  std::string log = LogText();
  EXPECT_EQ(Count(log, " start: "), 1) << log;
  EXPECT_EQ(Count(log, " rotation begun\r\n"), 1) << log;
  EXPECT_EQ(Count(log, " error: foreground fault\r\n"), 1) << log;
  SendMessageA(main_, WM_CLOSE, 0, 0);
  log = LogText();
  EXPECT_EQ(Count(log, " error repeated: " + std::to_string(faults - 1) + " times\r\n"), 1) << log;
  EXPECT_LT(log.find(" error repeated: "), log.find(" end")) << log;
}

TEST_F(MainFormLogTest, WindowsEndingTheSessionIsTheEndAndCloseWritesNoSecond) {
  SendMessageA(main_, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(Count(LogText(), " end: Windows is ending the session\r\n"), 1) << LogText();
  SendMessageA(main_, WM_CLOSE, 0, 0);
  EXPECT_EQ(Count(LogText(), " end: ") + Count(LogText(), " end\r\n"), 1) << LogText();
}

}  // namespace
}  // namespace gyrandel
