// Window rules as a user edits them in the real program: the More Options window from the system
// menu and the tray menu, the Window Rule dialog from the keyboard and its refusals, "Display
// Time..." on a row, and "Remember My Check Marks" writing the settings file at once.
#include <gtest/gtest.h>

#include "tests/wine/driver/input.h"
#include "tests/wine/driver/menu_look.h"
#include "tests/wine/driver/typing.h"
#include "tests/wine/program/e2e.h"
// After windows.h, which it needs.
#include <commctrl.h>

namespace gyrandel::driver {
namespace {

// The caption finds the button on the main window. The tests read its enabled state as the sign of
// unsaved settings: an accepted rule change wakes it, and a write to the file puts it back to
// sleep.
constexpr const char* kSave = "Save Settings For Next Time";

HWND WaitMoreOptions(Gyrandel& g, Millis timeout = kWait) {
  return WaitTopLevel(g.Pid(), "TMoreOptionsForm", "More Options", true, timeout);
}

HWND WaitRuleDialog(Gyrandel& g, Millis timeout = kWait) {
  return WaitTopLevel(g.Pid(), "TWindowRuleDialog", "Window Rule", true, timeout);
}

// IsWindowVisible is false for a hidden window and for a destroyed one, so this holds whichever
// way the program closes a form. A null handle would pass at once too, which is why the tests
// check the handle before they get here.
bool WaitGone(HWND window) { return WaitFor([&] { return !IsWindowVisible(window); }); }

// Keys typed right after a dialog closed reach the control that had the focus in it until the
// window under it has taken the focus back: wait for that first.
bool WaitFocusIn(HWND form) {
  return WaitFor([&] { return IsChild(form, KeyboardFocus(form)) != FALSE; });
}

bool WaitFocus(HWND window, HWND focus) {
  return WaitFor([&] { return KeyboardFocus(window) == focus; });
}

// The main window in front, the pointer off every menu.
void BringForward(Gyrandel& g) {
  // The request is repeated at each poll, as Windows may refuse a single SetForegroundWindow. A
  // failed ASSERT returns from this helper alone: the failure is recorded, but the calling test
  // runs on.
  ASSERT_TRUE(WaitFor([&] {
    if (GetForegroundWindow() != g.Main()) SetForegroundWindow(g.Main());
    return GetForegroundWindow() == g.Main();
  }));
  // A pointer resting where a menu pops up can highlight an item by itself, and PickMenuItem
  // counts its steps from an untouched menu.
  ASSERT_TRUE(MoveCursor(2, 2));
}

// Null stands for two failures: the form did not open, or the keyboard focus did not reach a
// control in it. Callers send Alt keys straight after, and these would go astray without that
// focus.
HWND OpenMoreOptionsFromSystemMenu(Gyrandel& g) {
  HWND form = OpenMoreOptionsByMenu(g);
  return form && WaitFocusIn(form) ? form : nullptr;
}

// The Window Rule dialog's fields in creation order: program, class, caption, seconds, mark,
// hours, show as, monitor.
struct RuleFields {
  HWND program = nullptr;
  HWND windowClass = nullptr;
  HWND caption = nullptr;
  HWND seconds = nullptr;
  HWND mark = nullptr;  // the drop-down
  HWND hours = nullptr;
  HWND show = nullptr;  // the drop-down "Show As"
  HWND monitor = nullptr;
};

RuleFields FieldsOf(HWND dialog) {
  const auto edits = Descendants(dialog, "Edit");
  const auto combos = Descendants(dialog, "ComboBox");
  if (edits.size() != 6 || combos.size() != 2) return {};
  return {edits[0], edits[1], edits[2], edits[3], combos[0], edits[4], combos[1], edits[5]};
}

// Index 0 is no mark and 2 is Unchecked, the N of a saved rule. CB_GETCURSEL passes no pointers,
// so it works across processes; with nothing selected it gives -1.
int MarkIndex(const RuleFields& fields) {
  return static_cast<int>(SendMessageA(fields.mark, CB_GETCURSEL, 0, 0));
}

// Null unless the form holds exactly one list view. The result wraps the handle of that one list,
// so the tests fetch it again each time the form is opened.
std::unique_ptr<RemoteList> RuleList(HWND moreOptions) {
  const auto lists = Descendants(moreOptions, WC_LISTVIEWA);
  if (lists.size() != 1) return nullptr;
  return std::make_unique<RemoteList>(lists[0]);
}

// Tab through a form until `target` has the keyboard focus. Each Tab's move is waited for: a
// second Tab sent while the first is still on its way steps past the target.
bool TabTo(HWND form, HWND target) {
  for (int i = 0; i < 30; ++i) {
    HWND focus = KeyboardFocus(form);
    if (focus == target) return true;
    if (focus == nullptr) return false;
    SendKeyChord({VK_TAB});
    WaitFor([&] { return KeyboardFocus(form) != focus; });
  }
  return KeyboardFocus(form) == target;
}

// Keeps the lines that begin with "rule" or "remember", in file order: "rules=1", "rule0=...",
// "rememberedrules=0" and "remembermarks=yes" stay, "seconds=2" goes. Comparing the result
// therefore checks the order of the rules as well, and is not disturbed by unrelated settings.
std::vector<std::string> RuleLines(const std::string& text) {
  std::vector<std::string> rules;
  for (const std::string& line : Lines(text))
    if (line.rfind("rule", 0) == 0 || line.rfind("remember", 0) == 0) rules.push_back(line);
  return rules;
}

TEST(RulesE2E, MoreOptionsOpensFromTheSystemMenuAndLeavesTheMainWindowShown) {
  Gyrandel g;
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  HWND form = OpenMoreOptionsFromSystemMenu(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  EXPECT_EQ(GetWindow(form, GW_OWNER), g.Main());
  EXPECT_TRUE(IsShown(g.Main()));
  EXPECT_FALSE(IsEnabled(g.Main())) << "the main window takes input while More Options is open";
  auto list = RuleList(form);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Columns(),
            (std::vector<std::string>{"Program", "Window Class", "Window Caption", "Seconds",
                                      "Check Mark", "Hours", "Show As"}));
  EXPECT_EQ(list->Count(), 0);
  for (const char* caption : {"&Add...", "&Edit...", "Re&move", "Move &Up", "Move &Down",
                              "&Remember My Check Marks", "OK", "Cancel"})
    EXPECT_NE(FindDescendant(form, "Button", caption), nullptr) << caption;
  EXPECT_NE(FindDescendant(form, "Static", "&Window Rules:"), nullptr);
  // Alt+W goes to the list.
  SendKeyChord({VK_MENU, 'W'});
  EXPECT_TRUE(WaitFocus(form, list->Handle())) << "Alt+W did not reach the list";
  SendKeyChord({VK_ESCAPE});
  EXPECT_TRUE(WaitGone(form)) << "Esc did not close More Options";
  EXPECT_TRUE(IsShown(g.Main()));
  EXPECT_TRUE(IsEnabled(g.Main()));
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == g.Main(); }));
}

// Restore enabled, Minimize grey: the tray menu while the main window is in the tray.
std::vector<MenuLine> TrayMenuInTheTray() {
  // A true second value means grey. The order matters twice: for the look of the menu, and for the
  // number of steps PickMenuItem needs to reach an item.
  return {{"Restore"},        {"Minimize", true}, {""}, {"Pause Rotation"},
          {"Next Window"},    {"More Options..."}, {""}, {"Close"}};
}

TEST(RulesE2E, MoreOptionsFromTheTrayMenuHoldsTheRotationAndIsNeverRotated) {
  const Capture look = LookOfMenuLines(TrayMenuInTheTray());
  ASSERT_GT(look.width, 0) << "the driver's own menu did not show";
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g;
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  g.CheckOnly(helpers.Windows());
  SetText(g.SecondsEdit(), "3");
  Click(g.Button("&Begin Rotation"));
  ASSERT_TRUE(WaitFor([&] { return !g.MainVisible(); }));
  // Right after a switch, as the menu is opened in the other tests of the tray.
  HWND first = nullptr;
  ASSERT_TRUE(WaitFor([&] { return Contains(helpers.Windows(), first = GetForegroundWindow()); },
                      4000ms));
  ASSERT_TRUE(WaitFor([&] {
    HWND now = GetForegroundWindow();
    return now != first && Contains(helpers.Windows(), now);
  }, 4000ms));
  ASSERT_TRUE(MoveCursor(400, 300));
  PostTrayClick(g.Main(), WM_RBUTTONUP);
  HWND menu = WaitPopupMenu(g.Pid());
  ASSERT_NE(menu, nullptr) << "no tray menu";
  EXPECT_TRUE(MenuLooksLike(menu, look))
      << "the tray menu does not look like Restore, Minimize (grey), Pause Rotation, Next Window, "
         "More Options..., Close";
  PickMenuItem(menu, 5);
  HWND form = WaitMoreOptions(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  EXPECT_FALSE(IsWindowVisible(g.Main())) << "the main window left the tray";

  const auto changes = WatchForeground(7000ms, nullptr);
  // The window takes the foreground as it opens (which may come after the first sample); once
  // another window has it, only the rotation could bring it back.
  int helperSwitches = 0;
  bool formHadIt = false;
  bool formCovered = false;
  for (size_t i = 0; i < changes.size(); ++i) {
    if (changes[i].window == form) {
      EXPECT_FALSE(formCovered) << "More Options was brought forward by the rotation";
      formHadIt = true;
    } else if (formHadIt) {
      formCovered = true;
    }
    if (i > 0 && Contains(helpers.Windows(), changes[i].window)) ++helperSwitches;
  }
  EXPECT_EQ(helperSwitches, 0) << "the rotation went on while More Options was open";
  EXPECT_TRUE(formHadIt) << "More Options never had the foreground";
  for (const auto& row : g.Rows())
    EXPECT_NE(WindowProcess(reinterpret_cast<HWND>(std::stoul(row[0]))), g.Pid())
        << "a window of Gyrandel is listed: " << row[1] << " " << row[2];

  // The tray icon brings the open window forward instead of the main window or a menu.
  PostTrayClick(g.Main(), WM_LBUTTONUP);
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == form; }, 1000ms));
  EXPECT_EQ(WaitPopupMenu(g.Pid(), 300ms), nullptr);
  EXPECT_FALSE(IsWindowVisible(g.Main()));
  // Posted: a tick may take the foreground before a typed key arrives.
  PressKey(KeyboardFocus(form), VK_ESCAPE);
  EXPECT_TRUE(WaitGone(form)) << "Esc did not close More Options";
  EXPECT_FALSE(IsWindowVisible(g.Main()));
  Pause(100ms);
  EXPECT_NE(GetForegroundWindow(), g.Main()) << "the hidden main window took the foreground";
  const auto after = WatchForeground(3500ms, [&](const std::vector<ForegroundChange>& c) {
    return c.size() > 1 && Contains(helpers.Windows(), c.back().window);
  });
  EXPECT_TRUE(after.size() > 1 && Contains(helpers.Windows(), after.back().window))
      << "no rotation after More Options closed";
}

TEST(RulesE2E, ARuleAddedFromTheKeyboardIsSavedWithTheSettings) {
  Gyrandel g;
  HWND form = OpenMoreOptionsFromSystemMenu(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  SendKeyChord({VK_MENU, 'A'});
  HWND dialog = WaitRuleDialog(g);
  ASSERT_NE(dialog, nullptr) << "Alt+A opened no Window Rule dialog";
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), form);
  const RuleFields f = FieldsOf(dialog);
  ASSERT_NE(f.program, nullptr);
  EXPECT_TRUE(WaitFocus(dialog, f.program));
  // Each label's letter leads to its field.
  ASSERT_TRUE(SendText("notepad.exe"));
  SendKeyChord({VK_MENU, 'C'});
  ASSERT_TRUE(WaitFocus(dialog, f.windowClass)) << "Alt+C";
  ASSERT_TRUE(SendText("GyrHelperA"));
  SendKeyChord({VK_MENU, 'A'});
  ASSERT_TRUE(WaitFocus(dialog, f.caption)) << "Alt+A";
  ASSERT_TRUE(SendText("Helper*"));
  SendKeyChord({VK_MENU, 'S'});
  ASSERT_TRUE(WaitFocus(dialog, f.seconds)) << "Alt+S";
  ASSERT_TRUE(SendText("7"));
  SendKeyChord({VK_MENU, 'M'});
  ASSERT_TRUE(WaitFocus(dialog, f.mark)) << "Alt+M";
  SendKeyChord({VK_DOWN});
  SendKeyChord({VK_DOWN});
  EXPECT_TRUE(WaitFor([&] { return MarkIndex(f) == 2; }, 1000ms));
  SendKeyChord({VK_MENU, 'W'});
  ASSERT_TRUE(WaitFocus(dialog, f.show)) << "Alt+W";
  SendKeyChord({VK_DOWN});
  SendKeyChord({VK_DOWN});
  EXPECT_TRUE(WaitFor([&] { return SendMessageA(f.show, CB_GETCURSEL, 0, 0) == 2; }, 1000ms));
  SendKeyChord({VK_MENU, 'N'});
  ASSERT_TRUE(WaitFocus(dialog, f.monitor)) << "Alt+N";
  ASSERT_TRUE(SendText("2"));
  SendKeyChord({VK_MENU, 'R'});
  EXPECT_TRUE(WaitFocus(dialog, f.program)) << "Alt+R";
  EXPECT_EQ(WindowText(f.program), "notepad.exe");
  EXPECT_EQ(WindowText(f.windowClass), "GyrHelperA");
  EXPECT_EQ(WindowText(f.caption), "Helper*");
  EXPECT_EQ(WindowText(f.seconds), "7");
  SendKeyChord({VK_RETURN});
  ASSERT_TRUE(WaitGone(dialog)) << "Enter did not take the rule";

  auto list = RuleList(form);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] { return list->Count() == 1; }));
  EXPECT_EQ(list->Rows(7), (std::vector<std::vector<std::string>>{{"notepad.exe", "GyrHelperA",
                                                                    "Helper*", "7", "Unchecked",
                                                                    "", "Fill The Monitor"}}));
  HWND save = g.Button(kSave);
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(IsEnabled(save)) << "the rule counted before OK";
  ASSERT_TRUE(WaitFocusIn(form));
  ASSERT_TRUE(TabTo(form, FindDescendant(form, "Button", "OK")));
  SendKeyChord({VK_RETURN});
  ASSERT_TRUE(WaitGone(form));
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }, 1000ms)) << "OK did not wake Save";
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return FileExists(g.SettingsPath()) && !IsEnabled(save); }));
  EXPECT_EQ(RuleLines(ReadFile(g.SettingsPath())),
            (std::vector<std::string>{"rules=1", "rule0=7|N|notepad.exe|GyrHelperA|Helper*",
                                      "rule0.show=fill", "rule0.monitor=2"}));
}

TEST(RulesE2E, InvalidFieldsAreRefusedInTheDialogAndNothingIsSaved) {
  struct Case {
    const char* what;
    RuleFields (*fieldOf)(const RuleFields&) = nullptr;
    std::string program, windowClass, seconds;
    std::string message;
    std::string hours{};
    std::string monitor{};
  };
  auto monitorField = +[](const RuleFields& f) { return RuleFields{f.monitor}; };
  auto secondsField = +[](const RuleFields& f) { return RuleFields{f.seconds}; };
  auto classField = +[](const RuleFields& f) { return RuleFields{f.windowClass}; };
  auto programField = +[](const RuleFields& f) { return RuleFields{f.program}; };
  auto hoursField = +[](const RuleFields& f) { return RuleFields{f.hours}; };
  const std::string badSeconds = "Seconds must be a whole number from 1 to 3600, or empty.";
  const Case cases[] = {
      {"seconds 0", secondsField, "", "", "0", badSeconds},
      {"seconds 3601", secondsField, "", "", "3601", badSeconds},
      {"seconds not a number", secondsField, "", "", "ten", badSeconds},
      {"class with |", classField, "", "Chrome|Widget", "5", "A window class cannot contain |."},
      {"program with a folder", programField, "C:\\Tools\\a.exe", "", "5",
       "A program is a file name only: no \\, / or |."},
      {"hours that cannot be read", hoursField, "", "", "5",
       "\"8:00\" is not a time: use HH:MM or HH:MM:SS, 00:00 to 24:00", "Mon 8:00-09:00"},
      {"monitor 0", monitorField, "", "", "5",
       "Monitor must be a whole number from 1 to 999, or empty.", "", "0"},
  };
  Gyrandel g;
  HWND form = OpenMoreOptionsFromSystemMenu(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  auto list = RuleList(form);
  ASSERT_NE(list, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetForegroundWindow(form);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == form; }));
    ASSERT_TRUE(WaitFocusIn(form));
    SendKeyChord({VK_MENU, 'A'});
    HWND dialog = WaitRuleDialog(g);
    ASSERT_NE(dialog, nullptr);
    const RuleFields f = FieldsOf(dialog);
    ASSERT_NE(f.program, nullptr);
    SetText(f.program, c.program);
    SetText(f.windowClass, c.windowClass);
    SetText(f.seconds, c.seconds);
    SetText(f.hours, c.hours);
    SetText(f.monitor, c.monitor);
    SendKeyChord({VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return FindDescendant(dialog, "Static", c.message) != nullptr; },
                        2000ms))
        << "no message \"" << c.message << "\"";
    EXPECT_TRUE(WaitFocus(dialog, c.fieldOf(f).program)) << "the focus is not on the field";
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog closed";
    EXPECT_EQ(list->Count(), 0);
    SendKeyChord({VK_ESCAPE});
    ASSERT_TRUE(WaitGone(dialog));
    EXPECT_EQ(list->Count(), 0);
  }
  Click(FindDescendant(form, "Button", "OK"));
  ASSERT_TRUE(WaitGone(form));
  Pause(300ms);
  EXPECT_FALSE(IsEnabled(g.Button(kSave)));
  EXPECT_FALSE(FileExists(g.SettingsPath()));
}

TEST(RulesE2E, CancelAndEscDiscardTheEditedRules) {
  Gyrandel g;
  HWND save = g.Button(kSave);
  ASSERT_NE(save, nullptr);
  struct Way {
    const char* name;
    std::function<void(HWND form)> close;
  };
  const Way ways[] = {
      {"Esc", [](HWND) { SendKeyChord({VK_ESCAPE}); }},
      {"Cancel", [](HWND form) { Click(FindDescendant(form, "Button", "Cancel")); }},
      {"the close box", [](HWND form) { PostMessageA(form, WM_CLOSE, 0, 0); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    HWND form = OpenMoreOptionsFromSystemMenu(g);
    ASSERT_NE(form, nullptr) << "no More Options window";
    auto list = RuleList(form);
    ASSERT_NE(list, nullptr);
    // From the second round on, this is the check on the round before: a rule that survived its
    // discarded form would be listed now.
    EXPECT_EQ(list->Count(), 0) << "a discarded rule came back";
    Click(FindDescendant(form, "Button", "&Add..."));
    HWND dialog = WaitRuleDialog(g);
    ASSERT_NE(dialog, nullptr);
    // Seconds alone make an acceptable rule; the other fields may stay empty.
    SetText(FieldsOf(dialog).seconds, "12");
    Click(FindDescendant(dialog, "Button", "OK"));
    ASSERT_TRUE(WaitGone(dialog));
    ASSERT_TRUE(WaitFor([&] { return list->Count() == 1; }));
    Click(FindDescendant(form, "Button", "&Remember My Check Marks"));
    ASSERT_TRUE(WaitFor([&] { return IsChecked(FindDescendant(form, "Button", "&Remember My Check Marks")); }));
    // Esc is a real key press and goes to whatever has the foreground, so the form must be in
    // front again after the rule dialog has closed. The other two ways address the form or its
    // button directly.
    SetForegroundWindow(form);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == form; }));
    ASSERT_TRUE(WaitFocusIn(form));
    way.close(form);
    ASSERT_TRUE(WaitGone(form));
    Pause(200ms);
    EXPECT_FALSE(IsEnabled(save));
  }
  // A rule dialog's own Cancel and Esc leave the list as it was.
  HWND form = OpenMoreOptionsFromSystemMenu(g);
  ASSERT_NE(form, nullptr);
  auto list = RuleList(form);
  // The check box was ticked in each round above and has to be discarded along with the rules.
  EXPECT_FALSE(IsChecked(FindDescendant(form, "Button", "&Remember My Check Marks")));
  for (bool esc : {true, false}) {
    Click(FindDescendant(form, "Button", "&Add..."));
    HWND dialog = WaitRuleDialog(g);
    ASSERT_NE(dialog, nullptr);
    SetText(FieldsOf(dialog).seconds, "12");
    if (esc) {
      SetForegroundWindow(dialog);
      ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }));
      ASSERT_TRUE(WaitFocusIn(dialog));
      SendKeyChord({VK_ESCAPE});
    } else {
      Click(FindDescendant(dialog, "Button", "Cancel"));
    }
    ASSERT_TRUE(WaitGone(dialog));
    EXPECT_EQ(list->Count(), 0);
  }
}

// Only the user's own marks count: by the keyboard (Space), and by the menu's Clear All and
// Check All, which change every row the user sees. Marks set by the program (a window that
// joins the list) do not.
TEST(RulesE2E, RememberedMarksAreWrittenAtOnce) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g;
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  auto list = g.WindowList();
  ASSERT_NE(list, nullptr);
  HWND save = g.Button(kSave);
  const std::string exe = OwnExePath().substr(OwnExePath().find_last_of('\\') + 1);
  auto spaceOn = [&](HWND window) {
    BringForward(g);
    const int row = RowOf(g.Rows(), window);
    ASSERT_GE(row, 0);
    SetFocus(list->Handle());
    list->Select(row);
    ASSERT_TRUE(WaitFor([&] { return list->Focused(row); }));
    PressKey(list->Handle(), VK_SPACE);
  };

  // Off: a mark is no setting.
  spaceOn(helpers[0]);
  ASSERT_TRUE(WaitFor([&] { return !list->Checked(RowOf(g.Rows(), helpers[0])); }));
  Pause(500ms);
  EXPECT_FALSE(FileExists(g.SettingsPath()));
  EXPECT_FALSE(IsEnabled(save));

  HWND form = OpenMoreOptionsFromSystemMenu(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  SendKeyChord({VK_MENU, 'R'});
  HWND remember = FindDescendant(form, "Button", "&Remember My Check Marks");
  ASSERT_TRUE(WaitFor([&] { return IsChecked(remember); })) << "Alt+R";
  Click(FindDescendant(form, "Button", "OK"));
  ASSERT_TRUE(WaitGone(form));

  // On: Space on Beta's row writes its rule at once, and Save has nothing left to do.
  spaceOn(helpers[1]);
  ASSERT_TRUE(WaitFor([&] { return !list->Checked(RowOf(g.Rows(), helpers[1])); }));
  const std::string& program = exe;
  ASSERT_TRUE(WaitFor([&] { return FileExists(g.SettingsPath()); }, 2000ms))
      << "the mark was not saved at once";
  EXPECT_EQ(RuleLines(ReadFile(g.SettingsPath())), (std::vector<std::string>{"rules=1",
                                                "rule0=|N|" + program + "|GyrHelperB|Helper Beta",
                                                "rememberedrules=0", "remembermarks=yes"}));
  // The save's news comes from the settings thread a moment after the file is written.
  EXPECT_TRUE(WaitFor([&] { return !IsEnabled(save); }, 1000ms));

  // The program's own marks: a window that joins the list checked changes no rule.
  const std::string before = ReadFile(g.SettingsPath());
  HelperWindows later({kGamma});
  Click(g.Button("&Refresh Window List"));
  ASSERT_TRUE(g.WaitListed({later[0]}));
  Pause(500ms);
  EXPECT_EQ(ReadFile(g.SettingsPath()), before);

  // Check All from the keyboard's menu: Alpha and Beta change, Gamma does not.
  BringForward(g);
  SetFocus(list->Handle());
  list->Select(0);
  ASSERT_TRUE(WaitFor([&] { return list->Focused(0); }));
  PressKey(list->Handle(), VK_APPS);
  HWND menu = WaitPopupMenu(g.Pid());
  ASSERT_NE(menu, nullptr);
  const FileStamp beforeCheckAll = StampOf(g.SettingsPath());
  PickMenuItem(menu, 2);
  // Asked once, for the two rows that change.
  const auto box = WaitMessageBox(g.Pid());
  ASSERT_TRUE(box.has_value()) << "Check All made its rules without a question";
  EXPECT_EQ(box->text, "Remember the mark of all 2 windows?");
  ASSERT_TRUE(Answer(*box, IDYES));
  ASSERT_TRUE(WaitForFile(g.SettingsPath(), beforeCheckAll, [](const std::string& text) {
    return RuleLines(text).size() == 5u;
  })) << testing::PrintToString(RuleLines(ReadFile(g.SettingsPath())));
  // Alpha's rule is new and goes on top; Beta's is the one that matches it.
  EXPECT_EQ(RuleLines(ReadFile(g.SettingsPath())),
            (std::vector<std::string>{"rules=2", "rule0=|Y|" + program + "|GyrHelperA|Helper Alpha",
                                      "rule1=|Y|" + program + "|GyrHelperB|Helper Beta",
                                      "rememberedrules=0,1", "remembermarks=yes"}));
  EXPECT_TRUE(WaitFor([&] { return !IsEnabled(save); }, 1000ms));
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value()) << "asked more than once";
}

// The context menu of the window list from the keyboard, on the focused row.
HWND OpenRowMenu(Gyrandel& g, RemoteList& list, HWND window) {
  // The pointer off the menu, which would highlight the item under it and change its look.
  if (!MoveCursor(2, 2)) return nullptr;
  BringForward(g);
  const int row = RowOf(g.Rows(), window);
  if (row < 0) return nullptr;
  SetFocus(list.Handle());
  list.Select(row);
  if (!WaitFor([&] { return list.Focused(row); })) return nullptr;
  PressKey(list.Handle(), VK_APPS);
  return WaitPopupMenu(g.Pid());
}

TEST(RulesE2E, DisplayTimeFromTheKeyboardFillsTheDialogFromTheRowAndSetsItsRule) {
  const Capture look =
      LookOfMenuLines({{"Display Time..."},
                       {""},
                       {"Check All"},
                       {"Clear All"},
                       {""},
                       {"More Options...\tCtrl+O"}});
  ASSERT_GT(look.width, 0) << "the driver's own menu did not show";
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g;
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  auto list = g.WindowList();
  ASSERT_NE(list, nullptr);
  HWND save = g.Button(kSave);
  const std::string exe = OwnExePath().substr(OwnExePath().find_last_of('\\') + 1);

  HWND menu = OpenRowMenu(g, *list, helpers[1]);
  ASSERT_NE(menu, nullptr) << "no menu";
  EXPECT_TRUE(MenuLooksLike(menu, look))
      << "the menu does not look like Display Time..., a separator, Check All, Clear All, a "
         "separator, More Options...";
  PickMenuItem(menu, 1);
  HWND dialog = WaitRuleDialog(g);
  ASSERT_NE(dialog, nullptr) << "Display Time... opened no Window Rule dialog";
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), g.Main());
  RuleFields f = FieldsOf(dialog);
  ASSERT_NE(f.program, nullptr);
  const std::string& program = exe;
  EXPECT_EQ(WindowText(f.program), program);
  EXPECT_EQ(WindowText(f.windowClass), "GyrHelperB");
  EXPECT_EQ(WindowText(f.caption), "Helper Beta");
  EXPECT_EQ(WindowText(f.seconds), "");
  EXPECT_EQ(MarkIndex(f), 0);
  ASSERT_TRUE(WaitFocus(dialog, f.seconds)) << "the focus is not on the seconds";
  ASSERT_TRUE(SendText("9"));
  ASSERT_TRUE(WaitFor([&] { return WindowText(f.seconds) == "9"; }));
  SendKeyChord({VK_RETURN});
  ASSERT_TRUE(WaitGone(dialog));
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }, 1000ms)) << "the rule did not wake Save";
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return FileExists(g.SettingsPath()) && !IsEnabled(save); }));
  const std::string saved = ReadFile(g.SettingsPath());
  EXPECT_EQ(RuleLines(saved), (std::vector<std::string>{
                                  "rules=1", "rule0=9||" + program + "|GyrHelperB|Helper Beta"}));

  // Again on the same row: the dialog shows the rule that matches it now; Esc changes nothing.
  menu = OpenRowMenu(g, *list, helpers[1]);
  ASSERT_NE(menu, nullptr);
  PickMenuItem(menu, 1);
  dialog = WaitRuleDialog(g);
  ASSERT_NE(dialog, nullptr);
  f = FieldsOf(dialog);
  EXPECT_EQ(WindowText(f.seconds), "9");
  EXPECT_EQ(WindowText(f.caption), "Helper Beta");
  ASSERT_TRUE(WaitFocus(dialog, f.seconds));
  SendKeyChord({VK_ESCAPE});
  ASSERT_TRUE(WaitGone(dialog));
  // Alpha has no rule: a Display Time... without seconds or mark adds none.
  menu = OpenRowMenu(g, *list, helpers[0]);
  ASSERT_NE(menu, nullptr);
  PickMenuItem(menu, 1);
  dialog = WaitRuleDialog(g);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(WindowText(FieldsOf(dialog).caption), "Helper Alpha");
  EXPECT_EQ(WindowText(FieldsOf(dialog).seconds), "");
  SendKeyChord({VK_RETURN});
  ASSERT_TRUE(WaitGone(dialog));
  Pause(300ms);
  EXPECT_FALSE(IsEnabled(save));
  EXPECT_EQ(ReadFile(g.SettingsPath()), saved);
}

TEST(RulesE2E, EditRemoveAndMoveChangeTheListThatOKApplies) {
  // Between them the three rules leave each field but the caption empty at least once, so both the
  // reading and the writing of empty fields are covered.
  Gyrandel g(WithSettings("rules=3\r\nrule0=60||chrome.exe|Chrome_WidgetWin_1|Traffic*\r\n"
                          "rule1=|N|notepad.exe||*\r\nrule2=5|Y|||Camera ?\r\n"));
  HWND form = OpenMoreOptionsFromSystemMenu(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  auto list = RuleList(form);
  ASSERT_NE(list, nullptr);
  using Rows = std::vector<std::vector<std::string>>;
  const std::vector<std::string> chrome{"chrome.exe", "Chrome_WidgetWin_1", "Traffic*", "60", ""};
  const std::vector<std::string> notepad{"notepad.exe", "", "*", "", "Unchecked"};
  const std::vector<std::string> camera{"", "", "Camera ?", "5", "Checked"};
  ASSERT_EQ(list->Rows(5), (Rows{chrome, notepad, camera}));
  auto press = [&](const char* caption) { Click(FindDescendant(form, "Button", caption)); };

  // Camera goes from index 2 to 1 and then to 0, where a third press changes nothing. The
  // selection has to travel with the rule, or the second press would move a different one.
  list->Select(2);
  ASSERT_TRUE(WaitFor([&] { return list->Selected(2); }));
  press("Move &Up");
  EXPECT_TRUE(WaitFor([&] { return list->Rows(5) == Rows{chrome, camera, notepad}; }));
  press("Move &Up");
  EXPECT_TRUE(WaitFor([&] { return list->Rows(5) == Rows{camera, chrome, notepad}; }));
  press("Move &Up");  // at the top already
  Pause(200ms);
  EXPECT_EQ(list->Rows(5), (Rows{camera, chrome, notepad}));
  EXPECT_TRUE(list->Selected(0)) << "the moved rule is no longer selected";
  press("Move &Down");
  EXPECT_TRUE(WaitFor([&] { return list->Rows(5) == Rows{chrome, camera, notepad}; }));

  list->Select(0);
  ASSERT_TRUE(WaitFor([&] { return list->Selected(0); }));
  press("Re&move");
  EXPECT_TRUE(WaitFor([&] { return list->Rows(5) == Rows{camera, notepad}; }));

  list->Select(1);
  ASSERT_TRUE(WaitFor([&] { return list->Selected(1); }));
  press("&Edit...");
  HWND dialog = WaitRuleDialog(g);
  ASSERT_NE(dialog, nullptr);
  const RuleFields f = FieldsOf(dialog);
  EXPECT_EQ(WindowText(f.program), "notepad.exe");
  EXPECT_EQ(WindowText(f.caption), "*");
  EXPECT_EQ(MarkIndex(f), 2);
  SetText(f.seconds, "30");
  Click(FindDescendant(dialog, "Button", "OK"));
  ASSERT_TRUE(WaitGone(dialog));
  const std::vector<std::string> edited{"notepad.exe", "", "*", "30", "Unchecked"};
  EXPECT_TRUE(WaitFor([&] { return list->Rows(5) == Rows{camera, edited}; }));

  press("OK");
  ASSERT_TRUE(WaitGone(form));
  HWND save = g.Button(kSave);
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }, 1000ms));
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return !IsEnabled(save); }));
  // The rules are numbered afresh from 0 in list order: chrome.exe is gone, Camera has moved
  // ahead, and notepad.exe carries its new 30 seconds with its old N.
  EXPECT_EQ(RuleLines(ReadFile(g.SettingsPath())),
            (std::vector<std::string>{"rules=2", "rule0=5|Y|||Camera ?",
                                      "rule1=30|N|notepad.exe||*"}));
}

TEST(RulesE2E, ARememberedMarkHoldsAfterARestart) {
  HelperWindows helpers({kAlpha, kBeta});
  std::string settings;
  {
    Gyrandel g(WithSettings("remembermarks=yes\r\n"));
    ASSERT_TRUE(g.WaitListed(helpers.Windows()));
    auto list = g.WindowList();
    ASSERT_NE(list, nullptr);
    const int row = RowOf(g.Rows(), helpers[1]);
    ASSERT_GE(row, 0);
    list->Select(row);
    ASSERT_TRUE(WaitFor([&] { return list->Focused(row); }));
    const FileStamp before = StampOf(g.SettingsPath());
    PressKey(list->Handle(), VK_SPACE);
    ASSERT_TRUE(WaitForFile(g.SettingsPath(), before, [&](const std::string& text) {
      return RuleLines(settings = text).size() > 1;
    })) << "the mark was not saved at once";
  }
  Gyrandel restarted(WithSettings(settings));
  ASSERT_TRUE(restarted.WaitListed(helpers.Windows()));
  auto list = restarted.WindowList();
  ASSERT_NE(list, nullptr);
  const auto rows = restarted.Rows();
  EXPECT_FALSE(list->Checked(RowOf(rows, helpers[1]))) << "Beta's mark was not remembered";
  EXPECT_TRUE(list->Checked(RowOf(rows, helpers[0])));
}

}  // namespace
}  // namespace gyrandel::driver
