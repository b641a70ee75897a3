// The real gyrandel.exe beside helper windows of another process, driven from outside: the rows it
// lists, its reports and questions, the rotation of the foreground, the tray, the single-instance
// hand-over, the start minimized and the desktop shortcut.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>

#include "tests/wine/driver/menu_look.h"
#include "tests/wine/program/begin_rotation.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

// The helper windows in the order of their rows.
std::vector<HWND> InListOrder(Gyrandel& g, const std::vector<HWND>& windows) {
  std::vector<HWND> ordered = windows;
  const auto rows = g.Rows();
  std::sort(ordered.begin(), ordered.end(), [&](HWND a, HWND b) { return RowOf(rows, a) < RowOf(rows, b); });
  return ordered;
}

TEST(ProgramE2E, ListsForeignWindowsWithHandleClassAndTitle) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g;
  HWND main = g.Main();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(WaitFor([&] { return IsShown(main); }));
  EXPECT_EQ(WindowText(main), "Gyrandel");
  auto list = g.WindowList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Columns(), (std::vector<std::string>{"*", "Handle", "Window Class", "Window Caption"}));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));

  const auto rows = list->Rows(4);
  for (size_t i = 0; i < helpers.Windows().size(); ++i) {
    const int r = RowOf(g.Rows(), helpers[i]);
    ASSERT_GE(r, 0);
    const std::vector<std::string> expected = {"", HandleText(helpers[i]), i == 0 ? kAlpha.cls : kBeta.cls,
                                               i == 0 ? kAlpha.title : kBeta.title};
    EXPECT_EQ(rows[r], expected);
    EXPECT_TRUE(list->Checked(r)) << "new windows start checked";
  }
  // The program's own windows are never listed.
  for (const auto& row : rows) {
    EXPECT_NE(row[2], "TMainForm");
    EXPECT_NE(row[2], "TApplication");
    EXPECT_NE(row[2], "TIdleForm");
  }

  HWND label = g.ProcessedLabel();
  ASSERT_NE(label, nullptr);
  unsigned processed = 0;
  char rest[64] = {};
  ASSERT_EQ(std::sscanf(WindowText(label).c_str(), "%u%63[^\n]", &processed, rest), 2) << WindowText(label);
  EXPECT_STREQ(rest, " windows processed");
  EXPECT_GE(processed, rows.size() + 1);

  // A window opened later joins at the Refresh button; a closed one leaves.
  HelperWindows later({kGamma});
  Click(g.Button("&Refresh Window List"));
  EXPECT_TRUE(g.WaitListed(later.Windows(), 1000ms));
  EXPECT_EQ(RowOf(g.Rows(), later[0]), static_cast<int>(rows.size())) << "appended at the end";
  PostMessageA(helpers[0], WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(helpers[0]); }));
  Click(g.Button("&Refresh Window List"));
  EXPECT_TRUE(WaitFor([&] { return RowOf(g.Rows(), helpers[0]) < 0; }, 1000ms));
  EXPECT_GE(RowOf(g.Rows(), helpers[1]), 0);
}

TEST(ProgramE2E, FixedFrameWithoutMinMaxAndNoTaskBarButton) {
  HelperWindows helpers({kAlpha});
  Gyrandel g;
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  const LONG style = GetWindowLongA(g.Main(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) << std::hex << style;
  ASSERT_TRUE(WaitFor([] { return TrayIconPresent(); })) << "no tray icon at start";
  // The helper's button shows the task bar works; the program must not add one.
  EXPECT_TRUE(WaitFor([] { return TaskBarWindowButtons() == 1; })) << TaskBarWindowButtons();
  Pause(500ms);
  EXPECT_EQ(TaskBarWindowButtons(), 1);
}

TEST(ProgramE2E, DetailReportSortsWindowsIntoCounters) {
  const HelperSpec programManager{"GyrHelperPM", "Program Manager"};
  const HelperSpec hint{"THintWindow", "Hint of a helper"};
  const HelperSpec app{"App", "Substring of TApplication"};
  const HelperSpec appX{"TApplicationX", "Longer than TApplication"};
  const HelperSpec minimized{"GyrHelperMin", "Minimized helper", true};
  HelperWindows helpers({kAlpha, programManager, hint, app, appX, minimized});
  Gyrandel g;
  ASSERT_TRUE(g.WaitListed({helpers[0], helpers[4]}));
  const auto rows = g.Rows();
  for (size_t i : {1u, 2u, 3u, 5u}) EXPECT_LT(RowOf(rows, helpers[i]), 0) << WindowText(helpers[i]);

  HWND label = g.ProcessedLabel();
  ASSERT_NE(label, nullptr);
  unsigned labelCount = 0;
  ASSERT_EQ(std::sscanf(WindowText(label).c_str(), "%u", &labelCount), 1);
  ClickLabel(label);
  const auto box = WaitMessageBox(g.Pid());
  ASSERT_TRUE(box.has_value()) << "no detail report";
  EXPECT_EQ(box->caption, "Gyrandel");
  int total = 0, child = 0, hidden = 0, minimizedCount = 0, untitled = 0, excluded = 0, listed = 0;
  ASSERT_EQ(std::sscanf(box->text.c_str(),
                        "Detail of the %d windows processed\n%d child, %d hidden, %d minimized, %d "
                        "untitled, %d class excluded, %d listed",
                        &total, &child, &hidden, &minimizedCount, &untitled, &excluded, &listed),
            7)
      << box->text;
  char expected[512];
  std::snprintf(expected, sizeof expected,
                "Detail of the %d windows processed\n%d child, %d hidden, %d minimized, %d untitled, "
                "%d class excluded, %d listed, Gyrandel, and this one.",
                total, child, hidden, minimizedCount, untitled, excluded, listed);
  EXPECT_EQ(box->text, expected);
  EXPECT_EQ(total, static_cast<int>(labelCount) + 1);
  EXPECT_EQ(static_cast<int>(labelCount), 1 + child + hidden + minimizedCount + untitled + excluded + listed);
  EXPECT_EQ(listed, static_cast<int>(rows.size()));
  EXPECT_GE(untitled, 1) << "Program Manager";
  EXPECT_GE(excluded, 2) << "THintWindow and App";
  EXPECT_GE(minimizedCount, 1);
  EXPECT_GE(child, 1) << "the hidden owner window";
  EXPECT_TRUE(Answer(*box, IDOK));
}

TEST(ProgramE2E, BeginRotationWithNothingEligibleAsksThenShowsIdleNotice) {
  HelperWindows helpers({kAlpha});
  Gyrandel g;
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  g.CheckOnly({});
  SetText(g.SecondsEdit(), "2");
  HWND begin = g.Button("&Begin Rotation");
  ASSERT_NE(begin, nullptr);
  for (int answer : {IDNO, IDYES}) {
    Click(begin);
    const auto box = WaitMessageBox(g.Pid());
    ASSERT_TRUE(box.has_value()) << "no question";
    EXPECT_EQ(box->caption, "Confirm!");
    EXPECT_EQ(box->text, "There are no elibible windows, start anyway?");
    ASSERT_TRUE(Answer(*box, answer));
    if (answer == IDNO) {
      Pause(300ms);
      EXPECT_TRUE(g.MainVisible()) << "No must leave the window shown";
      EXPECT_EQ(g.IdleNotice() != nullptr && IsWindowVisible(g.IdleNotice()), false);
    }
  }
  EXPECT_TRUE(WaitFor([&] { return !g.MainVisible(); }));
  HWND idle = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (idle = g.IdleNotice()) != nullptr && IsWindowVisible(idle); }));
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == idle; }));
  HWND panel = FindDescendant(idle, nullptr, "All Requests Complete!");
  ASSERT_NE(panel, nullptr);
  EXPECT_LT(RowOf(g.Rows(), idle), 0);

  // A click puts the notice away; the next tick with nothing eligible brings it back.
  ClickAt(panel, 10, 10);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(idle); })) << "a click did not close the notice";
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(idle) && GetForegroundWindow() == idle; }, 3500ms))
      << "the next tick did not bring the notice back";
  // Restoring the main window hides it.
  PostTrayClick(g.Main(), WM_LBUTTONUP);
  EXPECT_TRUE(WaitFor([&] { return g.MainVisible() && !IsWindowVisible(idle); }));
}

TEST(ProgramE2E, RotatesCheckedWindowsInListOrderAtTheInterval) {
  HelperWindows helpers({kAlpha, kBeta, kGamma});
  HelperWindows unchecked({HelperSpec{"GyrHelperU", "Helper Unchecked"}});
  Gyrandel g;
  ASSERT_TRUE(g.WaitListed(unchecked.Windows()));
  const std::vector<HWND> order = InListOrder(g, helpers.Windows());
  BeginRotation(g, helpers.Windows(), "2");
  const auto changes = WatchForeground(10s, [&](const auto& seen) {
    return std::count_if(seen.begin(), seen.end(), [&](const auto& c) { return Contains(order, c.window); }) >= 5;
  });
  std::vector<ForegroundChange> shown;
  for (const auto& c : changes) {
    // The first record is the foreground when watching began: the window that took over from
    // the main window when it went to the tray (the unchecked one, created last, may be it)
    // until the first switch lands.
    if (&c == &changes.front() && !Contains(order, c.window)) continue;
    EXPECT_NE(c.window, unchecked[0]) << "an unchecked window came forward";
    if (Contains(order, c.window)) shown.push_back(c);
  }
  ASSERT_GE(shown.size(), 5u);
  for (size_t i = 1; i < shown.size(); ++i) {
    const auto prev = std::find(order.begin(), order.end(), shown[i - 1].window) - order.begin();
    EXPECT_EQ(shown[i].window, order[(prev + 1) % order.size()]) << "step " << i;
    const auto gap = std::chrono::duration_cast<Millis>(shown[i].at - shown[i - 1].at).count();
    if (i < 2) continue;  // the first record is when watching began, not a switch
    EXPECT_GE(gap, 1700) << "step " << i;
    EXPECT_LE(gap, 3000) << "step " << i;
  }
}

bool HasEscape(const std::vector<KeyEvent>& events) {
  return std::any_of(events.begin(), events.end(), [](const KeyEvent& k) { return k.vk == VK_ESCAPE; });
}

// Other key events may come with a switch (a remedy for the foreground lock may tap Alt); Escape
// comes only with Alt+Esc.
TEST(ProgramE2E, AltEscapeOnlyWhenTheForegroundIsNotListed) {
  const HelperSpec hint{"THintWindow", "Excluded hint"};
  HelperWindows helpers({kAlpha, kBeta});
  HelperWindows excluded({hint});
  KeyRecorder keys;
  Gyrandel g;
  BeginRotation(g, helpers.Windows(), "2");
  HWND first = WaitForegroundAmong(helpers.Windows(), nullptr, 3000ms);
  ASSERT_NE(first, nullptr);
  keys.Clear();
  HWND second = WaitForegroundAmong(helpers.Windows(), first, 3500ms);
  ASSERT_NE(second, nullptr);
  // Also past the program's look about 0.3 s after the switch, which would take another window
  // in front for a refusal and bring the shown one back once.
  Pause(600ms);
  EXPECT_FALSE(HasEscape(keys.Events())) << "Alt+Esc although the foreground was listed: "
                                         << testing::PrintToString(keys.Events());

  SetForegroundWindow(excluded[0]);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == excluded[0]; }, 1000ms));
  keys.Clear();
  // The search starts one past the window shown last.
  HWND third = WaitForegroundAmong(helpers.Windows(), nullptr, 3500ms);
  EXPECT_EQ(third, first);
  EXPECT_TRUE(WaitFor([&] { return CountAltEscape(keys.Events()) == 1; }, 500ms))
      << testing::PrintToString(keys.Events());
  Pause(200ms);
  const auto events = keys.Events();
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const KeyEvent& k) { return k.vk == VK_ESCAPE; }), 2)
      << "one Alt+Esc only: " << testing::PrintToString(events);
}

TEST(ProgramE2E, TrayLeftClickRestoresAndPausesRotation) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g;
  BeginRotation(g, helpers.Windows(), "2");
  ASSERT_NE(WaitForegroundAmong(helpers.Windows(), nullptr, 3000ms), nullptr);
  PostTrayClick(g.Main(), WM_LBUTTONUP);
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()) && GetForegroundWindow() == g.Main(); }));
  // Two intervals pass without any window brought forward.
  const auto changes = WatchForeground(4500ms, nullptr);
  EXPECT_EQ(changes.size(), 1u) << "the foreground moved while the window was shown";
  EXPECT_TRUE(g.MainVisible());
}

TEST(ProgramE2E, TrayMenuEnablesItemsByState) {
  HelperWindows helpers({kAlpha});
  Gyrandel g;
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  // No tick while a menu is open in the tray state: a tick takes the foreground and closes it.
  SetText(g.SecondsEdit(), "99");
  // Under Wine, a window raised by the program's own SetForegroundWindow right before it opens
  // the menu can land above the menu on the screen: start with the window in front already.
  SetForegroundWindow(g.Main());
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == g.Main(); }));
  Pause(200ms);
  ASSERT_TRUE(MoveCursor(400, 300));
  // Restore, Minimize, a separator, Pause Rotation, Next Window, More Options..., a separator,
  // Close; pause and next only while rotating.
  auto menuLook = [](bool shown) {
    return LookOfMenuLines({{"Restore", shown}, {"Minimize", !shown}, {""},
                            {"Pause Rotation", shown}, {"Next Window", shown},
                            {"More Options..."}, {""}, {"Close"}});
  };
  const Capture whenShown = menuLook(true);
  const Capture inTray = menuLook(false);
  ASSERT_GT(whenShown.width, 0) << "the driver's own menu did not show";
  ASSERT_GT(inTray.width, 0);
  struct Step {
    const char* state;
    const Capture& look;
    int pick;  // VK_DOWN presses before Enter
    bool visibleAfter;
  };
  const Step steps[] = {
      {"shown, greyed Restore picked", whenShown, 1, true},
      {"shown, Minimize picked", whenShown, 2, false},
      {"in tray, greyed Minimize picked", inTray, 2, false},
      {"in tray, Restore picked", inTray, 1, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.state);
    PostTrayClick(g.Main(), WM_RBUTTONUP);
    HWND menu = WaitPopupMenu(g.Pid());
    ASSERT_NE(menu, nullptr) << "no tray menu";
    EXPECT_TRUE(MenuLooksLike(menu, s.look)) << "the menu does not show its items so enabled";
    PickMenuItem(menu, s.pick);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));
    EXPECT_TRUE(WaitFor([&] { return g.MainVisible() == s.visibleAfter; }, 1000ms));
    Pause(300ms);
    EXPECT_EQ(g.MainVisible(), s.visibleAfter);
  }
}

// That the window shows for an instant before it closes is not observable from outside under
// Wine (no cross-process WinEvents); the exit and the vanished icon are.
TEST(ProgramE2E, CloseFromTrayMenuWhileRotatingEndsAndRemovesIcon) {
  const Capture look = LookOfMenuLines(
      {{"Restore"}, {"Minimize", true}, {""}, {"Pause Rotation"}, {"Next Window"},
       {"More Options..."}, {""}, {"Close"}});
  ASSERT_GT(look.width, 0) << "the driver's own menu did not show";
  HelperWindows helpers({kAlpha});
  Gyrandel g;
  BeginRotation(g, helpers.Windows(), "4");
  ASSERT_TRUE(WaitFor([] { return TrayIconPresent(); }));
  HWND main = g.Main();
  ASSERT_TRUE(MoveCursor(400, 300));
  PostTrayClick(main, WM_RBUTTONUP);
  HWND menu = WaitPopupMenu(g.Pid());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(MenuLooksLike(menu, look));
  PickMenuItem(menu, 6);
  const auto code = g.Proc().WaitExit();
  ASSERT_TRUE(code.has_value()) << "Close did not end the program";
  EXPECT_EQ(*code, 0u);
  EXPECT_TRUE(WaitFor([] { return !TrayIconPresent(); }, 3000ms)) << "a tray icon remained";
}

TEST(ProgramE2E, SecondStartBringsTheFirstForwardAndEnds) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g;
  BeginRotation(g, helpers.Windows(), "4");
  HWND first = WaitForegroundAmong(helpers.Windows(), nullptr, 3000ms);
  ASSERT_NE(first, nullptr);
  // Right after a switch, so that the next tick is a full interval away.
  ASSERT_NE(WaitForegroundAmong(helpers.Windows(), first, 5000ms), nullptr);
  Process second = Process::Start(g.ExePath(), "", g.Folder());
  const auto code = second.WaitExit();
  ASSERT_TRUE(code.has_value()) << "the second copy did not end";
  EXPECT_EQ(*code, 0u);
  EXPECT_TRUE(WaitFor([&] { return IsShown(g.Main()) && GetForegroundWindow() == g.Main(); }, 1500ms));
  EXPECT_EQ(TopLevelWindows(0, "TMainForm").size(), 1u);
  EXPECT_TRUE(g.Proc().Running());
}

TEST(ProgramE2E, StartedMinimizedGoesStraightToTheTrayAndRotates) {
  HelperWindows helpers({kAlpha, kBeta});
  SetForegroundWindow(helpers[0]);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == helpers[0]; }));
  LaunchOptions options = WithSettings(
      "classnames=2\r\nclassname0=TApplication,X\r\nclassname1=THintWindow,X\r\n"
      "excludeminimized=yes\r\nseconds=2\r\n");
  options.showCommand = SW_SHOWMINNOACTIVE;
  options.waitForMainWindow = false;
  Gyrandel g(options);
  bool everVisible = false;
  auto mainShown = [&] {
    HWND main = FindTopLevel(g.Pid(), "TMainForm", nullptr, false);
    everVisible = everVisible || (main != nullptr && IsWindowVisible(main));
  };
  EXPECT_TRUE(WaitFor([&] {
    mainShown();
    return TrayIconPresent();
  })) << "no tray icon";

  // Rotation: the foreground goes from one helper to the other at each tick, 2 s apart.
  std::vector<ForegroundChange> switches;
  WatchForeground(9s, [&](const std::vector<ForegroundChange>& seen) {
    mainShown();
    switches.clear();
    for (size_t i = 1; i < seen.size(); ++i) {
      if (Contains(helpers.Windows(), seen[i].window)) switches.push_back(seen[i]);
    }
    return switches.size() >= 3;
  });
  ASSERT_GE(switches.size(), 3u) << "the foreground did not move between the listed windows at each tick";
  // The first recorded switch may be the desktop settling; the ticks are the ones after it.
  for (size_t i = 1; i < switches.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(switches[i].window, switches[i - 1].window);
    const auto gap = std::chrono::duration_cast<Millis>(switches[i].at - switches[i - 1].at).count();
    if (i >= 2) {
      EXPECT_GE(gap, 1500);
      EXPECT_LE(gap, 3000);
    }
  }
  EXPECT_FALSE(everVisible) << "the main window showed";
  EXPECT_FALSE(IsWindowVisible(g.Main()));
}

std::string DesktopFolder() {
  char path[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, path);
  return path;
}

struct Link {
  std::string path, folder;
};

std::optional<Link> ReadLink(const std::string& file) {
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link)))) {
    return std::nullopt;
  }
  std::optional<Link> result;
  IPersistFile* persist = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    std::wstring wide(file.begin(), file.end());
    if (SUCCEEDED(persist->Load(wide.c_str(), STGM_READ))) {
      char path[MAX_PATH] = {}, folder[MAX_PATH] = {};
      link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH);
      link->GetWorkingDirectory(folder, MAX_PATH);
      result = Link{path, folder};
    }
    persist->Release();
  }
  link->Release();
  return result;
}

bool SameText(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

TEST(ProgramE2E, DesktopShortcutPointsAtTheExeAndItsFolder) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  const std::string desktop = DesktopFolder();
  ASSERT_FALSE(desktop.empty());
  const std::string file = desktop + "\\Gyrandel.lnk";
  DeleteFileA(file.c_str());
  {
    Gyrandel g;
    HWND button = g.Button("Create Desktop Shortcut");
    ASSERT_NE(button, nullptr);
    for (int press = 0; press < 2; ++press) {
      // Dated back, so that the second press shows as a rewrite of the same file.
      FILETIME written{};
      Click(button);
      ASSERT_TRUE(WaitFor([&] {
        unique_handle f(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
        return f.get() != INVALID_HANDLE_VALUE && GetFileTime(f.get(), nullptr, nullptr, &written) &&
               written.dwHighDateTime > 0x01000000;
      })) << "no shortcut on the desktop, press " << press;
      std::optional<Link> link;
      ASSERT_TRUE(WaitFor([&] { return (link = ReadLink(file)).has_value(); }));
      EXPECT_TRUE(SameText(link->path, g.ExePath())) << link->path;
      EXPECT_TRUE(SameText(link->folder, g.Folder() + "\\")) << link->folder;
      unique_handle f(CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
      const FILETIME old{0, 0x00100000};
      SetFileTime(f.get(), nullptr, nullptr, &old);
    }
    WIN32_FIND_DATAA found;
    int links = 0;
    HANDLE search = FindFirstFileA((desktop + "\\Gyrandel*.lnk").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do ++links;
      while (FindNextFileA(search, &found));
      FindClose(search);
    }
    EXPECT_EQ(links, 1);
  }
  DeleteFileA(file.c_str());
  CoUninitialize();
}

}  // namespace
}  // namespace gyrandel::driver
