// The program at a high DPI on a small screen: each of its windows fits the work area, the lists
// of the main window, of More Options and of the help giving up room. Wine's work area is its
// whole desktop, so the test runs itself again inside a desktop of each size (a screen less its
// task bar).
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

void Print(const std::string& what, const RECT& r) {
  std::printf("%s: %ld,%ld - %ld,%ld (%ld x %ld)\n", what.c_str(), r.left, r.top, r.right,
              r.bottom, r.right - r.left, r.bottom - r.top);
}

struct Screen {
  DWORD dpi;
  int width, height;  // the work area
  // Whether More Options can give up enough: its options below the rule list alone are taller
  // than an 800 x 600 screen at 144 DPI.
  bool moreOptionsFits = true;
};

constexpr char kDesktopPrefix[] = "GyrFit";

std::string DesktopName(const Screen& screen) {
  return kDesktopPrefix + std::to_string(screen.dpi) + "_" + std::to_string(screen.width) + "x" +
         std::to_string(screen.height);
}

bool InASmallDesktop() {
  char name[64] = {};
  GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name,
                            sizeof name - 1, nullptr);
  return std::string(name).rfind(kDesktopPrefix, 0) == 0;
}

// The test `filter` again, at the screen's DPI inside a desktop of its size; answers what it
// printed.
std::string RunInASmallDesktop(const Screen& screen, const std::string& filter) {
  const DpiSetting dpi(screen.dpi);
  const std::string folder = TempFolder("dpi");
  const std::string output = folder + "\\output.txt";
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  const std::string explorer = std::string(windows) + "\\explorer.exe";
  const std::string command = "/desktop=" + DesktopName(screen) + "," +
                              std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                              " cmd.exe /c \"\"" + OwnExePath() + "\" --gtest_filter=" + filter +
                              " --gtest_also_run_disabled_tests > \"" + output + "\"\"";
  Process run = Process::Start(explorer, command, folder);
  run.WaitExit(90s);
  std::string printed = FileExists(output) ? ReadFile(output) : "(no output)";
  RemoveFolder(folder);
  return printed;
}

RECT WorkArea() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
  RECT both{};
  return IntersectRect(&both, &a, &b) != FALSE;
}

// The children of `form` with their places in its client area, the group boxes apart.
struct Child {
  HWND window;
  std::string name;
  RECT place;
  bool groupBox;
};

std::vector<Child> ChildrenOf(HWND form) {
  std::vector<Child> children;
  for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r = FrameOf(child);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    const std::string cls = ClassName(child);
    const bool groupBox =
        cls == "Button" && (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
    children.push_back({child, cls + " \"" + WindowText(child) + "\"", r, groupBox});
  }
  return children;
}

// Every control lies inside the form's client area and none covers another (a group box holds
// them); answers how many children were seen.
size_t ExpectControlsVisible(const char* what, HWND form) {
  RECT client{};
  GetClientRect(form, &client);
  Print(std::string(what) + " client", client);
  const std::vector<Child> children = ChildrenOf(form);
  for (const Child& child : children) {
    Print("  " + child.name, child.place);
    EXPECT_TRUE(Inside(child.place, client)) << what << ": " << child.name << " is cut off";
  }
  for (size_t i = 0; i < children.size(); ++i) {
    for (size_t j = i + 1; j < children.size(); ++j) {
      const Child& a = children[i];
      const Child& b = children[j];
      if (a.groupBox || b.groupBox) continue;
      EXPECT_FALSE(Overlap(a.place, b.place)) << what << ": " << a.name << " covers " << b.name;
    }
  }
  return children.size();
}

void ExpectInsideWorkArea(const char* what, HWND window) {
  const RECT frame = FrameOf(window);
  Print(what, frame);
  EXPECT_TRUE(Inside(frame, WorkArea())) << what << " does not fit the work area";
}

// The main window, More Options, Window Rule, the help and the idle notice on the screen it runs
// on, each inside its work area with every control of the main window and of the help visible.
void ExpectEveryWindowFits(bool moreOptionsFits) {
  Gyrandel g;
  // Its size and its controls' places are settled before it shows.
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  const RECT work = WorkArea();
  Print("work area", work);
  HDC screen = GetDC(nullptr);
  std::printf("DPI %d\n", GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);

  ExpectInsideWorkArea("main window", g.Main());
  EXPECT_GT(ExpectControlsVisible("main window", g.Main()), 20u);
  // The list keeps room for a few windows.
  const RECT list = FrameOf(g.WindowList()->Handle());
  Print("window list", list);
  EXPECT_GT(list.bottom - list.top, 80);
  EXPECT_GT(list.right - list.left, 300);

  // The notice is made hidden, right after the main window, and then fitted.
  HWND idle = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (idle = g.IdleNotice()) != nullptr; }));
  WaitFor([&] { return Inside(FrameOf(idle), work); });
  ExpectInsideWorkArea("idle notice", idle);

  HWND form = OpenMoreOptionsByMenu(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  if (moreOptionsFits) {
    ExpectInsideWorkArea("More Options", form);
  } else {
    // Its caption and its left edge stay on the screen.
    const RECT frame = FrameOf(form);
    Print("More Options", frame);
    EXPECT_GE(frame.top, work.top);
    EXPECT_GE(frame.left, work.left);
    EXPECT_LE(frame.right, work.right);
  }
  RECT inside{};
  GetClientRect(form, &inside);
  for (HWND button : Descendants(form, "Button")) {
    RECT r = FrameOf(button);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    if (moreOptionsFits) {
      EXPECT_LE(r.bottom, inside.bottom) << WindowText(button) << " is cut off";
    }
    EXPECT_LE(r.right, inside.right) << WindowText(button) << " is cut off";
  }
  const auto lists = Descendants(form, WC_LISTVIEWA);
  ASSERT_EQ(lists.size(), 1u);
  const RECT rules = FrameOf(lists[0]);
  Print("rule list", rules);
  // Room for a few rules is left, and the options below moved up with its bottom edge.
  EXPECT_GT(rules.bottom - rules.top, 70);
  const RECT remember = FrameOf(FindDescendant(form, "Button", "&Remember My Check Marks"));
  EXPECT_GE(remember.top, rules.bottom);
  EXPECT_LT(remember.top, rules.bottom + 30);

  Click(FindDescendant(form, "Button", "&Add..."));
  HWND dialog = WaitTopLevel(g.Pid(), "TWindowRuleDialog", "Window Rule", true);
  ASSERT_NE(dialog, nullptr);
  ExpectInsideWorkArea("Window Rule", dialog);
  Click(FindDescendant(dialog, "Button", "Cancel"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
  Click(FindDescendant(form, "Button", "Cancel"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));

  ASSERT_TRUE(WaitFor([&] { return IsEnabled(g.Main()); }));
  Click(g.Button("View Help File"));
  HWND help = WaitTopLevel(g.Pid(), "TAboutForm", "About Gyrandel", true);
  ASSERT_NE(help, nullptr);
  ExpectInsideWorkArea("help", help);
  ExpectControlsVisible("help", help);
}

// A 1024 x 768 display less a task bar at 144 and 192 DPI, an 800 x 600 one at 144 DPI.
constexpr Screen kScreens[] = {
    {144, 1024, 740},
    {192, 1024, 740},
    {144, 800, 572, false},
};

bool MoreOptionsFitsThisDesktop() {
  char name[64] = {};
  GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name,
                            sizeof name - 1, nullptr);
  for (const Screen& screen : kScreens) {
    if (DesktopName(screen) == name) return screen.moreOptionsFits;
  }
  return true;
}

TEST(DpiE2E, EveryWindowFitsTheWorkAreaAtAHighDpi) {
  if (InASmallDesktop()) {
    ExpectEveryWindowFits(MoreOptionsFitsThisDesktop());
    return;
  }
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(DesktopName(screen));
    const std::string printed = RunInASmallDesktop(screen, "DpiE2E.EveryWindowFits*");
    EXPECT_NE(printed.find("DPI " + std::to_string(screen.dpi)), std::string::npos) << printed;
    EXPECT_NE(printed.find("[  PASSED  ] 1 test."), std::string::npos) << printed;
    std::printf("%s", printed.c_str());
  }
}

// Prints the sizes on more screens (800 x 600 at 192 DPI, where not every window fits); a
// measurement, not a test.
TEST(DpiE2E, DISABLED_Measure) {
  if (InASmallDesktop()) {
    ExpectEveryWindowFits(true);
    return;
  }
  for (const Screen& screen :
       {Screen{144, 1024, 740}, Screen{192, 1024, 740}, Screen{144, 800, 572},
        Screen{192, 800, 572}, Screen{96, 1024, 740}}) {
    std::printf("==== %s\n%s", DesktopName(screen).c_str(),
                RunInASmallDesktop(screen, "DpiE2E.DISABLED_Measure").c_str());
  }
}

}  // namespace
}  // namespace gyrandel::driver
