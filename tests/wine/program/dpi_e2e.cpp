// The program at 144 DPI in a 1024 x 740 work area (a 1024 x 768 screen less its task bar):
// each of its windows fits the work area, the list of More Options giving up height. Wine's work
// area is its whole desktop, so the test runs itself again inside a desktop of that size.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/wine/program/e2e.h"
// After windows.h, which it needs.
#include <commctrl.h>

namespace gyrandel::driver {
namespace {

// The DPI that programs started from now on take (Wine reads it when a program starts); the one
// before comes back at the end, for the tests that follow.
class DpiSetting {
 public:
  explicit DpiSetting(DWORD dpi) {
    RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr);
    DWORD size = sizeof old_;
    had_ = RegQueryValueExA(key_, "LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_),
                            &size) == ERROR_SUCCESS;
    RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                   sizeof dpi);
  }
  ~DpiSetting() {
    if (had_) {
      RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_),
                     sizeof old_);
    } else {
      RegDeleteValueA(key_, "LogPixels");
    }
    RegCloseKey(key_);
  }
  DpiSetting(const DpiSetting&) = delete;
  DpiSetting& operator=(const DpiSetting&) = delete;

 private:
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool had_ = false;
};

RECT FrameOf(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return frame;
}

void Print(const char* what, const RECT& r) {
  std::printf("%s: %ld,%ld - %ld,%ld (%ld x %ld)\n", what, r.left, r.top, r.right, r.bottom,
              r.right - r.left, r.bottom - r.top);
}

constexpr char kDesktop[] = "GyrFit740";

bool InTheSmallDesktop() {
  char name[64] = {};
  GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name,
                            sizeof name - 1, nullptr);
  return std::string(name) == kDesktop;
}

// This test again, inside a desktop of 1024 x 740 pixels; answers what it printed.
std::string RunInTheSmallDesktop() {
  const std::string folder = TempFolder("dpi");
  const std::string output = folder + "\\output.txt";
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  const std::string explorer = std::string(windows) + "\\explorer.exe";
  const std::string command = std::string("/desktop=") + kDesktop + ",1024x740 cmd.exe /c \"\"" +
                              OwnExePath() + "\" --gtest_filter=DpiE2E.* > \"" + output + "\"\"";
  Process run = Process::Start(explorer, command, folder);
  run.WaitExit(60s);
  std::string printed = FileExists(output) ? ReadFile(output) : "(no output)";
  RemoveFolder(folder);
  return printed;
}

TEST(DpiE2E, EveryWindowFitsA740PixelWorkAreaAt144Dpi) {
  if (!InTheSmallDesktop()) {
    DpiSetting dpi(144);
    const std::string printed = RunInTheSmallDesktop();
    EXPECT_NE(printed.find("[  PASSED  ] 1 test."), std::string::npos) << printed;
    std::printf("%s", printed.c_str());
    return;
  }
  Gyrandel g;
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  Print("work area", work);
  ASSERT_EQ(work.bottom - work.top, 740);
  auto expectInside = [&work](const char* what, const RECT& frame, bool acrossToo) {
    Print(what, frame);
    EXPECT_GE(frame.top, work.top) << what;
    EXPECT_LE(frame.bottom, work.bottom) << what;
    EXPECT_GE(frame.left, work.left) << what;
    if (acrossToo) {
      EXPECT_LE(frame.right, work.right) << what;
    }
  };
  RECT client{};
  GetClientRect(g.Main(), &client);
  // The documented layout, scaled: the program did start at 144 DPI. Its 1032 pixels do not fit
  // across 1024: the window keeps its caption and its left edge on the screen.
  EXPECT_EQ(client.right, 688 * 3 / 2);
  expectInside("main window", FrameOf(g.Main()), false);

  HWND form = OpenMoreOptionsByMenu(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  expectInside("More Options", FrameOf(form), true);
  const auto buttons = Descendants(form, "Button");
  RECT inside{};
  GetClientRect(form, &inside);
  for (HWND button : buttons) {
    RECT r = FrameOf(button);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_LE(r.bottom, inside.bottom) << WindowText(button) << " is cut off";
    EXPECT_LE(r.right, inside.right) << WindowText(button) << " is cut off";
  }
  const auto lists = Descendants(form, WC_LISTVIEWA);
  ASSERT_EQ(lists.size(), 1u);
  const RECT list = FrameOf(lists[0]);
  Print("rule list", list);
  // Room for a few rules is left, and the options below moved up with its bottom edge.
  EXPECT_GT(list.bottom - list.top, 100);
  const RECT remember = FrameOf(FindDescendant(form, "Button", "&Remember My Check Marks"));
  EXPECT_GE(remember.top, list.bottom);
  EXPECT_LT(remember.top, list.bottom + 30);

  Click(FindDescendant(form, "Button", "&Add..."));
  HWND dialog = WaitTopLevel(g.Pid(), "TWindowRuleDialog", "Window Rule", true);
  ASSERT_NE(dialog, nullptr);
  expectInside("Window Rule", FrameOf(dialog), true);
  Click(FindDescendant(dialog, "Button", "Cancel"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
  Click(FindDescendant(form, "Button", "Cancel"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));

  ASSERT_TRUE(WaitFor([&] { return IsEnabled(g.Main()); }));
  Click(g.Button("View Help File"));
  HWND help = WaitTopLevel(g.Pid(), "TAboutForm", "About Gyrandel", true);
  ASSERT_NE(help, nullptr);
  expectInside("help", FrameOf(help), true);
}

}  // namespace
}  // namespace gyrandel::driver
