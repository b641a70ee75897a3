// The dialogs of the real program as a user works them: More Options' buttons follow the selected
// rule, a double-click, Enter or Delete on a rule; the Window Rule dialog's red line going once
// its field is valid; the cue text of the excluded-class edit; the main window's own Enter keys
// typed on the keyboard, past the dialog manager.
#include <gtest/gtest.h>

#include "tests/wine/driver/input.h"
#include "tests/wine/driver/typing.h"
#include "tests/wine/driver/wide_text.h"
#include "tests/wine/program/e2e.h"
// After windows.h, which it needs.
#include <commctrl.h>

namespace gyrandel::driver {
namespace {

const char* const kThreeRules =
    "rules=3\r\nrule0=60||chrome.exe|Chrome_WidgetWin_1|Traffic*\r\n"
    "rule1=|N|notepad.exe||*\r\nrule2=5|Y|||Camera ?\r\n";

HWND WaitRuleDialog(Gyrandel& g) {
  return WaitTopLevel(g.Pid(), "TWindowRuleDialog", "Window Rule", true);
}

bool WaitGone(HWND window) { return WaitFor([&] { return !IsWindowVisible(window); }); }

bool InFront(HWND window) {
  return WaitFor([&] {
    if (GetForegroundWindow() != window) SetForegroundWindow(window);
    return GetForegroundWindow() == window;
  });
}

// The dialog's program field: its first edit.
std::string ProgramOf(HWND dialog) {
  const auto edits = Descendants(dialog, "Edit");
  return edits.empty() ? std::string("(no field)") : WindowText(edits[0]);
}

TEST(DialogsE2E, TheRuleButtonsFollowTheSelectionAndARuleOpensForEditing) {
  Gyrandel g(WithSettings(kThreeRules));
  HWND form = OpenMoreOptionsByMenu(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  const auto lists = Descendants(form, WC_LISTVIEWA);
  ASSERT_EQ(lists.size(), 1u);
  RemoteList list(lists[0]);
  ASSERT_EQ(list.Count(), 3);
  HWND edit = FindDescendant(form, "Button", "&Edit...");
  HWND remove = FindDescendant(form, "Button", "Re&move");
  HWND up = FindDescendant(form, "Button", "Move &Up");
  HWND down = FindDescendant(form, "Button", "Move &Down");
  HWND add = FindDescendant(form, "Button", "&Add...");
  auto states = [&] {
    return std::vector<bool>{IsEnabled(edit), IsEnabled(remove), IsEnabled(up), IsEnabled(down)};
  };
  using States = std::vector<bool>;
  // The first rule is selected when the window opens.
  EXPECT_TRUE(WaitFor([&] { return states() == States{true, true, false, true}; }));
  const struct {
    int row;
    States enabled;  // Edit, Remove, Move Up, Move Down
  } selections[] = {{1, {true, true, true, true}}, {2, {true, true, true, false}},
                    {0, {true, true, false, true}}};
  for (const auto& s : selections) {
    SCOPED_TRACE(s.row);
    list.Select(s.row);
    EXPECT_TRUE(WaitFor([&] { return states() == s.enabled; }, 2000ms));
  }
  // A click below the last row selects none.
  const std::optional<RECT> last = list.ItemRect(2);
  ASSERT_TRUE(last.has_value());
  ClickAt(list.Handle(), last->left + 20, last->bottom + 15);
  EXPECT_TRUE(WaitFor([&] { return states() == States{false, false, false, false}; }, 2000ms));
  EXPECT_TRUE(IsEnabled(add));
  // Edit with nothing selected would do nothing, so it cannot be pressed.
  Click(edit);
  Pause(300ms);
  EXPECT_EQ(FindTopLevel(g.Pid(), "TWindowRuleDialog", "Window Rule", true), nullptr);

  // Enter on a rule edits it.
  ASSERT_TRUE(InFront(form));
  SendKeyChord({VK_MENU, 'W'});
  ASSERT_TRUE(WaitFor([&] { return KeyboardFocus(form) == list.Handle(); }));
  list.Select(1);
  ASSERT_TRUE(WaitFor([&] { return list.Selected(1); }));
  SendKeyChord({VK_RETURN});
  HWND dialog = WaitRuleDialog(g);
  ASSERT_NE(dialog, nullptr) << "Enter on a rule opened no Window Rule dialog";
  EXPECT_EQ(ProgramOf(dialog), "notepad.exe");
  ASSERT_TRUE(InFront(dialog));
  SendKeyChord({VK_ESCAPE});
  ASSERT_TRUE(WaitGone(dialog));
  EXPECT_TRUE(IsWindowVisible(form)) << "the Enter that opened the rule also closed More Options";

  // So does a double-click.
  const std::optional<RECT> first = list.ItemRect(0);
  ASSERT_TRUE(first.has_value());
  const LPARAM at = MAKELPARAM(first->left + 20, (first->top + first->bottom) / 2);
  PostMessageA(list.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(list.Handle(), WM_LBUTTONUP, 0, at);
  PostMessageA(list.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageA(list.Handle(), WM_LBUTTONUP, 0, at);
  dialog = WaitRuleDialog(g);
  ASSERT_NE(dialog, nullptr) << "a double-click on a rule opened no Window Rule dialog";
  EXPECT_EQ(ProgramOf(dialog), "chrome.exe");
  Click(FindDescendant(dialog, "Button", "Cancel"));
  ASSERT_TRUE(WaitGone(dialog));

  // Delete on the list removes the selected rule.
  list.Select(2);
  ASSERT_TRUE(WaitFor([&] { return list.Selected(2); }));
  PressKey(list.Handle(), VK_DELETE);
  EXPECT_TRUE(WaitFor([&] { return list.Count() == 2; }));
  EXPECT_EQ(list.Text(1, 0), "notepad.exe");
}

TEST(DialogsE2E, TheRedLineGoesOnceTheFieldItNamesIsValid) {
  Gyrandel g;
  HWND form = OpenMoreOptionsByMenu(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  Click(FindDescendant(form, "Button", "&Add..."));
  HWND dialog = WaitRuleDialog(g);
  ASSERT_NE(dialog, nullptr);
  const auto edits = Descendants(dialog, "Edit");
  ASSERT_EQ(edits.size(), 6u);
  HWND program = edits[0], seconds = edits[3];
  const std::string programMessage = "A program is a file name only: no \\, / or |.";
  const std::string secondsMessage = "Seconds must be a whole number from 1 to 3600, or empty.";
  auto shown = [&](const std::string& message) {
    return FindDescendant(dialog, "Static", message) != nullptr;
  };
  SetText(program, "C:\\Tools\\a.exe");
  SetText(seconds, "0");
  Click(FindDescendant(dialog, "Button", "OK"));
  ASSERT_TRUE(WaitFor([&] { return shown(programMessage); }, 2000ms));
  // Fixing another field leaves it; fixing the program takes it away, before any OK.
  SetText(seconds, "5");
  Pause(200ms);
  EXPECT_TRUE(shown(programMessage));
  SetText(program, "a.exe");
  EXPECT_TRUE(WaitFor([&] { return !shown(programMessage); }, 2000ms));
  SetText(seconds, "ten");
  Click(FindDescendant(dialog, "Button", "OK"));
  ASSERT_TRUE(WaitFor([&] { return shown(secondsMessage); }, 2000ms));
  SetText(seconds, "12");
  EXPECT_TRUE(WaitFor([&] { return !shown(secondsMessage); }, 2000ms));
  EXPECT_TRUE(IsWindowVisible(dialog));
  Click(FindDescendant(dialog, "Button", "OK"));
  EXPECT_TRUE(WaitGone(dialog)) << "the valid rule was not taken";
}

// EM_GETCUEBANNER into a buffer inside the program's process.
std::string CueText(HWND edit) {
  constexpr SIZE_T kSize = 512;
  const unique_handle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ |
                                              PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                                          FALSE, WindowProcess(edit)));
  if (!process) return {};
  void* remote =
      VirtualAllocEx(process.get(), nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (remote == nullptr) return {};
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(remote),
                      kSize / sizeof(wchar_t), SMTO_ABORTIFHUNG, 2000, &answer);
  std::wstring text(kSize / sizeof(wchar_t), L'\0');
  ReadProcessMemory(process.get(), remote, text.data(), kSize, nullptr);
  VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
  text.resize(text.find(L'\0'));
  return answer ? Utf8FromWide(text) : std::string("(refused)");
}

TEST(DialogsE2E, TheExcludedClassEditSaysWhatToTypeInIt) {
  Gyrandel g;
  HWND edit = g.ExcludedClassEdit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(CueText(edit), "Type a window class and press Enter");
  EXPECT_EQ(WindowText(edit), "") << "the cue is not the edit's text";
}

// A click into an edit of the main window, as the user puts the caret there.
bool ClickInto(HWND edit) {
  RECT r{};
  GetClientRect(edit, &r);
  r = ClientToScreenRect(edit, r);
  return SendClick((r.left + r.right) / 2, (r.top + r.bottom) / 2, MouseButton::Left) &&
         WaitFor([&] { return KeyboardFocus(edit) == edit; });
}

TEST(DialogsE2E, EnterInTheMainWindowsFieldsStaysTheirs) {
  Gyrandel g;
  ASSERT_TRUE(BringMainForward(g));
  HWND seconds = g.SecondsEdit();
  ASSERT_NE(seconds, nullptr);
  HWND save = g.Button("Save Settings For Next Time");
  ASSERT_NE(save, nullptr);
  ASSERT_FALSE(IsEnabled(save));
  ASSERT_TRUE(ClickInto(seconds));
  SendKeyChord({VK_END});
  SendKeyChord({VK_BACK});
  SendKeyChord({VK_BACK});
  ASSERT_TRUE(SendText("0"));
  ASSERT_TRUE(WaitFor([&] { return WindowText(seconds) == "0"; }));
  // The field's own Enter reads it: 0 seconds becomes the default 4.
  SendKeyChord({VK_RETURN});
  EXPECT_TRUE(WaitFor([&] { return WindowText(seconds) == "4"; })) << "Enter in the seconds field";
  EXPECT_TRUE(WaitFor([&] { return IsEnabled(save); }));

  HWND classes = g.ExcludedClassEdit();
  ASSERT_NE(classes, nullptr);
  ASSERT_TRUE(ClickInto(classes));
  ASSERT_TRUE(SendText("GyrTypedClass"));
  ASSERT_TRUE(WaitFor([&] { return WindowText(classes) == "GyrTypedClass"; }));
  SendKeyChord({VK_RETURN});
  auto list = g.ExcludedClassList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(WaitFor([&] {
    for (int i = 0; i < list->Count(); ++i)
      if (list->Text(i, 0) == "GyrTypedClass") return list->Checked(i);
    return false;
  })) << "Enter in the class edit added no checked class";
  EXPECT_TRUE(WaitFor([&] { return WindowText(classes).empty(); }));
  EXPECT_TRUE(IsShown(g.Main()));
}

}  // namespace
}  // namespace gyrandel::driver
