// Working with the program while it rotates: its own menus and windows are never covered or
// robbed of the keyboard, and a second start brings the main window back as the tray icon does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "tests/wine/driver/input.h"
#include "tests/wine/driver/menu_look.h"
#include "tests/wine/driver/tray_tip.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr char kOwnWindowTip[] = "Gyrandel - paused while you change settings";
constexpr int kMoreOptionsItem = 5;  // VK_DOWN presses in the tray menu: separators are skipped

std::string Settings(int seconds) {
  return "classnames=0\r\nexcludeminimized=yes\r\nseconds=" + std::to_string(seconds) + "\r\n";
}

// Rotating `helpers` every second; answers right after a helper came forward.
HWND BeginRotation(Gyrandel& g, const HelperWindows& helpers) {
  if (!g.WaitListed(helpers.Windows())) return nullptr;
  g.CheckOnly(helpers.Windows());
  Click(g.Button("&Begin Rotation"));
  HWND first = WaitForegroundAmong(helpers.Windows(), nullptr, 3000ms);
  if (first == nullptr) return nullptr;
  return WaitForegroundAmong(helpers.Windows(), first, 3000ms);
}

TEST(WorkingE2E, TheTrayMenuOpenedRightAfterASwitchStaysOpen) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(Settings(1)));
  ASSERT_TRUE(MoveCursor(400, 300));
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    HWND shown = BeginRotation(g, helpers);
    if (attempt > 0) shown = WaitForegroundAmong(helpers.Windows(), GetForegroundWindow(), 3000ms);
    ASSERT_NE(shown, nullptr) << "no rotation";
    Pause(50ms);
    const KeyRecorder keys;
    PostTrayClick(g.Main(), WM_RBUTTONUP);
    HWND menu = WaitPopupMenu(g.Pid());
    ASSERT_NE(menu, nullptr) << "no tray menu";
    const auto changes = WatchForeground(3000ms, nullptr);
    EXPECT_TRUE(IsWindowVisible(menu)) << "the menu closed by itself";
    EXPECT_EQ(HelperSwitches(changes, helpers, shown), 0) << "a switch while the menu was open";
    EXPECT_EQ(CountAltEscape(keys.Events()), 0) << "Alt+Esc into the menu";
    EXPECT_TRUE(TipShown(kOwnWindowTip));
    // Closed without a choice: the rotation goes on with the next window.
    PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));
    EXPECT_NE(WaitForegroundAmong(helpers.Windows(), shown, 800ms), nullptr)
        << "the rotation did not go on when the menu closed";
    EXPECT_TRUE(WaitFor([] { return !TipShown(kOwnWindowTip); }, 1000ms));
    if (attempt == 0) {
      // Back to the main window for the second try.
      PostTrayClick(g.Main(), WM_LBUTTONUP);
      ASSERT_TRUE(WaitFor([&] { return g.MainVisible(); }));
    }
  }
}

TEST(WorkingE2E, MoreOptionsFromTheTrayStaysInFrontWithTheKeyboard) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(Settings(1)));
  ASSERT_TRUE(MoveCursor(400, 300));
  HWND shown = BeginRotation(g, helpers);
  ASSERT_NE(shown, nullptr) << "no rotation";
  PostTrayClick(g.Main(), WM_RBUTTONUP);
  HWND menu = WaitPopupMenu(g.Pid());
  ASSERT_NE(menu, nullptr) << "no tray menu";
  PickMenuItem(menu, kMoreOptionsItem);
  HWND form = WaitTopLevel(g.Pid(), "TMoreOptionsForm", "More Options", true);
  ASSERT_NE(form, nullptr) << "no More Options window";
  const KeyRecorder keys;
  const auto changes = WatchForeground(3500ms, nullptr);
  EXPECT_EQ(HelperSwitches(changes, helpers, shown), 0) << "a switch over More Options";
  EXPECT_EQ(GetForegroundWindow(), form);
  EXPECT_EQ(CountAltEscape(keys.Events()), 0) << "Alt+Esc into More Options";
  HWND focus = KeyboardFocus(form);
  EXPECT_TRUE(focus == form || IsChild(form, focus)) << "the keyboard is elsewhere";
  // The keyboard reaches it: Esc is its Cancel.
  SendKeyChord({VK_ESCAPE});
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(form) || !IsWindowVisible(form); }))
      << "Esc did not reach More Options";
  EXPECT_NE(WaitForegroundAmong(helpers.Windows(), nullptr, 1500ms), nullptr)
      << "the rotation did not go on after More Options";
}

// Shown from outside (main window): Restore grey, Minimize, Pause and Next as while shown.
Capture ShownMenuLook() {
  return LookOfMenuLines({{"Restore", true},
                          {"Minimize"},
                          {""},
                          {"Pause Rotation", true},
                          {"Next Window", true},
                          {"More Options..."},
                          {""},
                          {"Close"}});
}

TEST(WorkingE2E, ASecondStartStopsTheRotationAsTheTrayIconDoes) {
  const Capture shownLook = ShownMenuLook();
  ASSERT_GT(shownLook.width, 0) << "the driver's own menu did not show";
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(Settings(1)));
  ASSERT_TRUE(MoveCursor(400, 300));
  ASSERT_NE(BeginRotation(g, helpers), nullptr) << "no rotation";
  Process later = Process::Start(g.ExePath(), "", g.Folder());
  EXPECT_EQ(later.WaitExit(10s), 0u);
  ASSERT_TRUE(WaitFor([&] { return g.MainVisible() && GetForegroundWindow() == g.Main(); }))
      << "the main window did not come forward";
  const auto changes = WatchForeground(3000ms, nullptr);
  EXPECT_EQ(HelperSwitches(changes, helpers, g.Main()), 0) << "the rotation went on";
  EXPECT_EQ(GetForegroundWindow(), g.Main());
  PostTrayClick(g.Main(), WM_RBUTTONUP);
  HWND menu = WaitPopupMenu(g.Pid());
  ASSERT_NE(menu, nullptr) << "no tray menu";
  EXPECT_TRUE(MenuLooksLike(menu, shownLook)) << "the tray menu is not that of a shown window";
  PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

}  // namespace
}  // namespace gyrandel::driver

namespace gyrandel::driver {
namespace {

HWND WaitMoreOptions(Gyrandel& g) {
  return WaitTopLevel(g.Pid(), "TMoreOptionsForm", "More Options", true);
}

bool CloseMoreOptions(HWND form) {
  PostMessageA(form, WM_CLOSE, 0, 0);
  return WaitFor([&] { return !IsWindow(form) || !IsWindowVisible(form); });
}

// "More Options..." from the window list's menu, from the window's background and by Ctrl+O.
TEST(WorkingE2E, MoreOptionsIsInTheMainWindowsMenusAndOnCtrlO) {
  HelperWindows helpers({kAlpha});
  Gyrandel g;
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  auto list = g.WindowList();
  ASSERT_NE(list, nullptr);
  const Capture rowLook = LookOfMenuLines({{"Display Time..."},
                                           {""},
                                           {"Check All"},
                                           {"Clear All"},
                                           {""},
                                           {"More Options...\tCtrl+O"}});
  const Capture backgroundLook = LookOfMenuLines({{"More Options...\tCtrl+O"}});
  ASSERT_GT(rowLook.width, 0) << "the driver's own menu did not show";
  ASSERT_GT(backgroundLook.width, 0);

  struct Way {
    const char* name;
    std::function<POINT()> where;  // the right-click's screen point
    const Capture& look;
    int downs;
  };
  const Way ways[] = {
      {"a row of the window list",
       [&] {
         const std::optional<RECT> row = list->ItemRect(0);
         POINT at{row ? row->left + 40 : -1, row ? (row->top + row->bottom) / 2 : -1};
         ClientToScreen(list->Handle(), &at);
         return at;
       },
       rowLook, 4},
      {"the window's background, left of the groups",
       [&] {
         POINT at{3, 150};
         ClientToScreen(g.Main(), &at);
         return at;
       },
       backgroundLook, 1},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(BringMainForward(g));
    const POINT at = way.where();
    ASSERT_TRUE(SendClick(at.x, at.y, MouseButton::Right));
    HWND menu = WaitPopupMenu(g.Pid());
    ASSERT_NE(menu, nullptr) << "no menu";
    ASSERT_TRUE(MoveCursor(2, 2));
    EXPECT_TRUE(MenuLooksLike(menu, way.look)) << "the menu does not look as expected";
    PickMenuItem(menu, way.downs);
    HWND form = WaitMoreOptions(g);
    ASSERT_NE(form, nullptr) << "no More Options window";
    EXPECT_EQ(GetWindow(form, GW_OWNER), g.Main());
    ASSERT_TRUE(CloseMoreOptions(form));
  }

  SCOPED_TRACE("Ctrl+O");
  ASSERT_TRUE(BringMainForward(g));
  SendKeyChord({VK_CONTROL, 'O'});
  HWND form = WaitMoreOptions(g);
  ASSERT_NE(form, nullptr) << "Ctrl+O opened no More Options window";
  ASSERT_TRUE(CloseMoreOptions(form));
  // A button passes its right-click on to the window: no menu there.
  HWND save = g.Button("&Begin Rotation");
  RECT button{};
  GetWindowRect(save, &button);
  ASSERT_TRUE(BringMainForward(g));
  ASSERT_TRUE(SendClick((button.left + button.right) / 2, (button.top + button.bottom) / 2,
                        MouseButton::Right));
  EXPECT_EQ(WaitPopupMenu(g.Pid(), 500ms), nullptr);
}

}  // namespace
}  // namespace gyrandel::driver

namespace gyrandel::driver {
namespace {

constexpr char kCloseQuestion[] = "Save the changed settings before Gyrandel closes?";
constexpr char kClosingSettings[] = "classnames=0\r\nexcludeminimized=yes\r\nseconds=2\r\n";
constexpr int kTrayCloseItem = 6;  // VK_DOWN presses while shown: greyed items count

enum class CloseBy { ExitButton, CloseBox, TrayClose };

void CloseThrough(Gyrandel& g, CloseBy how) {
  switch (how) {
    case CloseBy::ExitButton:
      Click(g.Button("E&xit Gyrandel"));
      break;
    case CloseBy::CloseBox:
      PostMessageA(g.Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case CloseBy::TrayClose: {
      PostTrayClick(g.Main(), WM_RBUTTONUP);
      HWND menu = WaitPopupMenu(g.Pid());
      ASSERT_NE(menu, nullptr) << "no tray menu";
      PickMenuItem(menu, kTrayCloseItem);
      break;
    }
  }
}

// A changed setting: Save is enabled.
void ChangeASetting(Gyrandel& g) {
  HWND save = g.Button("Save Settings For Next Time");
  ASSERT_NE(save, nullptr);
  ASSERT_FALSE(IsEnabled(save));
  Click(FindDescendant(g.Main(), "Button", "Exclude Minimized Windows"));
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); })) << "Save stayed disabled";
}

TEST(WorkingE2E, ClosingWithUnsavedChangesAsksFirst) {
  struct Case {
    const char* name;
    CloseBy how;
    int answer;
    bool closes;
    bool saved;
  };
  const Case cases[] = {
      {"Exit Gyrandel, Cancel", CloseBy::ExitButton, IDCANCEL, false, false},
      {"the close box, No", CloseBy::CloseBox, IDNO, true, false},
      {"the tray's Close, Yes", CloseBy::TrayClose, IDYES, true, true},
      {"Exit Gyrandel, Yes", CloseBy::ExitButton, IDYES, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gyrandel g(WithSettings(kClosingSettings));
    ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
    ChangeASetting(g);
    CloseThrough(g, c.how);
    const auto box = WaitMessageBox(g.Pid());
    ASSERT_TRUE(box.has_value()) << "closed without a word";
    EXPECT_EQ(box->text, kCloseQuestion);
    EXPECT_EQ(box->caption, "Gyrandel");
    EXPECT_EQ(GetWindow(box->box, GW_OWNER), g.Main());
    ASSERT_TRUE(Answer(*box, c.answer));
    if (c.closes) {
      EXPECT_EQ(g.Proc().WaitExit(5000ms), 0u) << "did not close";
    } else {
      Pause(500ms);
      EXPECT_TRUE(g.Proc().Running()) << "Cancel closed it";
      EXPECT_TRUE(IsEnabled(g.Button("Save Settings For Next Time")));
    }
    const std::string file = ReadFile(g.SettingsPath());
    if (c.saved) {
      EXPECT_EQ(file.find("excludeminimized=yes"), std::string::npos) << file;
    } else {
      EXPECT_EQ(file, kClosingSettings);
    }
  }
}

TEST(WorkingE2E, AFailedSaveBeforeClosingKeepsTheWindow) {
  Gyrandel g(WithSettings(kClosingSettings));
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  ChangeASetting(g);
  ASSERT_TRUE(SetFileAttributesA(g.SettingsPath().c_str(), FILE_ATTRIBUTE_READONLY));
  CloseThrough(g, CloseBy::ExitButton);
  auto box = WaitMessageBox(g.Pid());
  ASSERT_TRUE(box.has_value());
  ASSERT_EQ(box->text, kCloseQuestion);
  ASSERT_TRUE(Answer(*box, IDYES));
  box = WaitMessageBox(g.Pid());
  ASSERT_TRUE(box.has_value()) << "no report of the failed save";
  EXPECT_EQ(box->caption, "Save Settngs Failed!");
  ASSERT_TRUE(Answer(*box, IDOK));
  Pause(500ms);
  EXPECT_TRUE(g.Proc().Running()) << "closed after a failed save";
  EXPECT_TRUE(g.MainVisible());
  SetFileAttributesA(g.SettingsPath().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(g.SettingsPath()), kClosingSettings);
}

// Unattended closes: /close, and the tray's Close while rotating, never ask and do not save.
TEST(WorkingE2E, UnattendedClosesNeitherAskNorSave) {
  {
    SCOPED_TRACE("/close");
    Gyrandel g(WithSettings(kClosingSettings));
    ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
    ChangeASetting(g);
    Process closer = Process::Start(g.ExePath(), "/close", g.Folder());
    EXPECT_EQ(closer.WaitExit(10s), 0u);
    EXPECT_EQ(g.Proc().WaitExit(5000ms), 0u);
    EXPECT_EQ(ReadFile(g.SettingsPath()), kClosingSettings);
  }
  {
    SCOPED_TRACE("the tray's Close while rotating");
    HelperWindows helpers({kAlpha, kBeta});
    Gyrandel g(WithSettings(kClosingSettings));
    ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
    ChangeASetting(g);
    ASSERT_NE(BeginRotation(g, helpers), nullptr) << "no rotation";
    PostTrayClick(g.Main(), WM_RBUTTONUP);
    HWND menu = WaitPopupMenu(g.Pid());
    ASSERT_NE(menu, nullptr) << "no tray menu";
    PickMenuItem(menu, kTrayCloseItem);
    EXPECT_EQ(g.Proc().WaitExit(5000ms), 0u) << "did not close";
    EXPECT_FALSE(FindMessageBox(g.Pid()).has_value());
    EXPECT_EQ(ReadFile(g.SettingsPath()), kClosingSettings);
  }
}

}  // namespace
}  // namespace gyrandel::driver

namespace gyrandel::driver {
namespace {

// The file's lines without its comment line.
std::vector<std::string> KeyLines(const std::string& file) {
  std::vector<std::string> keys;
  for (const std::string& line : Lines(file))
    if (!line.empty() && line[0] != '#') keys.push_back(line);
  return keys;
}

bool SaveNow(Gyrandel& g) {
  HWND save = g.Button("Save Settings For Next Time");
  if (!WaitFor([&] { return IsEnabled(save); })) return false;
  Click(save);
  return WaitFor([&] { return !IsEnabled(save); });
}

TEST(WorkingE2E, IncludeNewWindowsIsSavedOnlyWhileCleared) {
  const std::vector<std::string> original = KeyLines(kClosingSettings);
  std::string saved;
  {
    Gyrandel g(WithSettings(kClosingSettings));
    ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
    HWND include = FindDescendant(g.Main(), "Button", "Include New Windows Automatically");
    ASSERT_NE(include, nullptr);
    EXPECT_TRUE(IsChecked(include));
    Click(include);
    ASSERT_TRUE(SaveNow(g)) << "not saved";
    saved = ReadFile(g.SettingsPath());
    std::vector<std::string> expected = original;
    expected.push_back("includenewwindows=no");
    EXPECT_EQ(KeyLines(saved), expected);
  }
  {
    Gyrandel g(WithSettings(saved));
    ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
    HWND include = FindDescendant(g.Main(), "Button", "Include New Windows Automatically");
    ASSERT_NE(include, nullptr);
    EXPECT_FALSE(IsChecked(include)) << "the saved option was not read back";
    Click(include);
    ASSERT_TRUE(SaveNow(g)) << "not saved";
    EXPECT_EQ(KeyLines(ReadFile(g.SettingsPath())), original);
  }
}

// With "Remember My Check Marks" on, a mark saves its rule alone: the seconds and the option the
// user changed meanwhile stay unsaved, and Save stays enabled for them.
TEST(WorkingE2E, ARememberedMarkSavesOnlyTheRules) {
  constexpr char kSettings[] =
      "classnames=0\r\nexcludeminimized=yes\r\nseconds=7\r\nremembermarks=yes\r\n";
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(kSettings));
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  auto list = g.WindowList();
  ASSERT_NE(list, nullptr);
  HWND save = g.Button("Save Settings For Next Time");
  SetText(g.SecondsEdit(), "9");
  Click(FindDescendant(g.Main(), "Button", "Exclude Minimized Windows"));
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));

  const int row = RowOf(g.Rows(), helpers[0]);
  ASSERT_GE(row, 0);
  const FileStamp unsaved = StampOf(g.SettingsPath());
  list->SetChecked(row, false);
  ASSERT_TRUE(WaitForFile(g.SettingsPath(), unsaved, [](const std::string& text) {
    return text.find("rule0=") != std::string::npos;
  })) << "the mark was not saved at once";
  Pause(500ms);  // the save's news
  const std::vector<std::string> keys = KeyLines(ReadFile(g.SettingsPath()));
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 3),
            (std::vector<std::string>{"classnames=0", "excludeminimized=yes", "seconds=7"}))
      << "the quiet save wrote edits the user had not saved";
  EXPECT_TRUE(IsEnabled(save)) << "the pending edits were taken as saved";
  EXPECT_EQ(WindowText(g.SecondsEdit()), "9");

  // Clear All asks once; No changes the marks and makes no rules.
  const std::string before = ReadFile(g.SettingsPath());
  const POINT at = [&] {
    const std::optional<RECT> place = list->ItemRect(0);
    POINT p{place ? place->left + 40 : -1, place ? (place->top + place->bottom) / 2 : -1};
    ClientToScreen(list->Handle(), &p);
    return p;
  }();
  int checkedBefore = 0;
  for (int i = 0; i < list->Count(); ++i) checkedBefore += list->Checked(i) ? 1 : 0;
  ASSERT_GT(checkedBefore, 0);
  ASSERT_TRUE(BringMainForward(g));
  ASSERT_TRUE(SendClick(at.x, at.y, MouseButton::Right));
  HWND menu = WaitPopupMenu(g.Pid());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(MoveCursor(2, 2));
  PickMenuItem(menu, 3);
  const auto box = WaitMessageBox(g.Pid());
  ASSERT_TRUE(box.has_value()) << "Clear All made its rules without a question";
  EXPECT_EQ(box->text, "Remember the mark of all " + std::to_string(checkedBefore) + " windows?");
  ASSERT_TRUE(Answer(*box, IDNO));
  EXPECT_TRUE(WaitFor([&] {
    for (int i = 0; i < list->Count(); ++i)
      if (list->Checked(i)) return false;
    return true;
  }, 1000ms)) << "No kept the marks";
  Pause(500ms);
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value()) << "asked more than once";
  EXPECT_EQ(ReadFile(g.SettingsPath()), before) << "No still made rules";
}

}  // namespace
}  // namespace gyrandel::driver
