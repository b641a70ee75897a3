// The toolkit's own behaviour where a fault would not show in the program's screens: the
// exception boundary of the window thunk and its one box at a time, the timer's zero interval,
// the up-down's changing event on programmatic moves, the edit's key filter, the dialog keys
// through the system's dialog manager, subclasses coming off in any order, and a form fitted to
// a work area smaller than itself.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "box_watcher.h"
#include "test_form.h"
#include "tests/wine/driver/input.h"
#include "tests/wine/driver/threads.h"
#include "toolkit/controls.h"
#include "toolkit/error_report.h"

namespace gyrandel::toolkit {
namespace {

using namespace std::chrono_literals;
using testing::PumpUntil;
using testing::TestForm;

class ToolkitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::InitControls(); }
  Application application{"Toolkit Test"};
  TestForm form;
};

struct SeenBox {
  std::string caption;
  std::string text;
};

BOOL CALLBACK FindOwnMessageBox(HWND window, LPARAM found) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (std::string(cls) == "#32770" && pid == GetCurrentProcessId() && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Waits on another thread for a message box of this process, remembers it and presses OK.
driver::Thread AnswerMessageBox(SeenBox& seen, std::atomic<bool>& answered) {
  return driver::Thread([&seen, &answered] {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
      HWND box = nullptr;
      EnumWindows(&FindOwnMessageBox, reinterpret_cast<LPARAM>(&box));
      if (box) {
        seen.caption = WindowText(box);
        seen.text = WindowText(GetDlgItem(box, 0xFFFF));
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        answered = true;
        return;
      }
      std::this_thread::sleep_for(20ms);
    }
  });
}

TEST_F(ToolkitTest, ExceptionInHandlerBecomesErrorReportAndWindowLivesOn) {
  int calls = 0;
  form.onMessage = [&calls](UINT, WPARAM, LPARAM) -> LRESULT {
    ++calls;
    throw std::runtime_error("'' is not a valid integer value");
  };
  SeenBox seen;
  std::atomic<bool> answered{false};
  driver::Thread answer = AnswerMessageBox(seen, answered);
  const LRESULT result = SendMessageA(form.Handle(), WM_APP, 0, 0);
  answer.Join();

  EXPECT_TRUE(answered);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen.caption, "Toolkit Test");
  EXPECT_EQ(seen.text, "'' is not a valid integer value");
  EXPECT_TRUE(IsWindow(form.Handle()));
  form.onMessage = [](UINT, WPARAM, LPARAM) -> LRESULT { return 42; };
  EXPECT_EQ(SendMessageA(form.Handle(), WM_APP, 0, 0), 42);
}

// A box runs its own message loop, which keeps delivering ticks: a timer whose every tick fails
// must not pile one box on another. Each failure is either shown or recorded, never both.
TEST_F(ToolkitTest, LastingFaultInATimerShowsOneBoxAtATime) {
  LastErrorRecord log;
  SetErrorSink(&log);
  form.Show();
  testing::BoxWatcher boxes(300ms);
  Timer timer;
  int failedTicks = 0;
  // Ends once the fault has been shown a second time, after the first box was answered.
  timer.onTimer = [&] {
    if (boxes.BoxesSeen() >= 2) {
      timer.SetEnabled(false);
      return;
    }
    ++failedTicks;
    throw std::runtime_error("tick fault");
  };
  timer.Attach(form, 40, true);
  const bool ended = PumpUntil([&] { return !timer.Enabled() && !ErrorReportOpen(); }, 5s);
  boxes.Stop();
  SetErrorSink(nullptr);

  EXPECT_TRUE(ended);
  EXPECT_EQ(boxes.MostAtOnce(), 1);
  EXPECT_EQ(boxes.BoxesSeen(), 2);
  for (HWND owner : boxes.Owners()) EXPECT_EQ(owner, form.Handle());
  EXPECT_EQ(boxes.LastText(), "tick fault");
  // About seven intervals pass while each box is open.
  EXPECT_GE(log.Count(), 4u);
  EXPECT_EQ(log.Last(), "tick fault");
  EXPECT_EQ(static_cast<int>(log.Count()) + boxes.BoxesSeen(), failedTicks);
  EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

TEST_F(ToolkitTest, TimerWithZeroIntervalNeverFiresAndStartsWithAnInterval) {
  Timer timer;
  int ticks = 0;
  timer.onTimer = [&ticks] { ++ticks; };
  timer.Attach(form, 0, true);
  PumpUntil([] { return false; }, 300ms);
  EXPECT_EQ(ticks, 0);

  timer.SetInterval(30);
  EXPECT_TRUE(PumpUntil([&ticks] { return ticks >= 2; }, 2s));

  timer.SetEnabled(false);
  const int stoppedAt = ticks;
  PumpUntil([] { return false; }, 200ms);
  EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(ToolkitTest, UpDownRunsItsChangingEventWhenTheProgramMovesIt) {
  Edit buddy;
  buddy.Create(form, "4", 2);
  UpDown selector;
  selector.Create(form, buddy, 1, 99, 4);
  struct Case {
    int asked;
    bool allow;
    int expectedValue;     // what the event is told
    int expectedPosition;  // where the selector ends
  };
  const Case cases[] = {
      {7, true, 7, 7},
      {12, false, 12, 7},   // refused: stays
      {150, true, 99, 99},  // beyond the range: clamped before the event
      {0, true, 1, 1},
  };
  for (const Case& c : cases) {
    int told = -1;
    selector.onChanging = [&told, &c](bool& allow, int newValue, UpDown::Direction) {
      told = newValue;
      allow = c.allow;
    };
    selector.SetPosition(c.asked);
    EXPECT_EQ(told, c.expectedValue) << c.asked;
    EXPECT_EQ(selector.Position(), c.expectedPosition) << c.asked;
    EXPECT_EQ(buddy.Text(), std::to_string(c.expectedPosition)) << c.asked;
  }
}

TEST_F(ToolkitTest, EditKeyFilterSwallowsAndPassesCharacters) {
  Edit edit;
  edit.Create(form, "", 4);
  edit.onKeyPress = [](char& key) {
    if (key < '0' || key > '9') key = 0;
  };
  for (char key : std::string("a1b2!3"))
    SendMessageA(edit.Handle(), WM_CHAR, static_cast<unsigned char>(key), 0);
  EXPECT_EQ(edit.Text(), "123");
}

TEST_F(ToolkitTest, AltMnemonicClicksTheButtonWithThatLetter) {
  Button plain;
  plain.Create(form, "Fish && Chips");
  Button exit;
  exit.Create(form, "E&xit");
  int plainClicks = 0;
  int exitClicks = 0;
  plain.onClick = [&plainClicks] { ++plainClicks; };
  exit.onClick = [&exitClicks] { ++exitClicks; };
  // The system clicks a button where it is: it needs its size.
  form.ApplyLayout({{&plain, nullptr, 10, 10, 80, 24}, {&exit, nullptr, 10, 40, 80, 24}});
  form.Show();

  // The dialog manager takes every key of the form: whether it was a mnemonic shows in the clicks.
  for (char letter : {'c', 'x'}) {
    MSG message{};
    message.hwnd = form.Handle();
    message.message = WM_SYSCHAR;
    message.wParam = static_cast<WPARAM>(letter);
    message.lParam = 1 << 29;
    EXPECT_TRUE(application.PreTranslate(message)) << letter;
  }
  EXPECT_TRUE(PumpUntil([&exitClicks] { return exitClicks == 1; }, 1s));
  EXPECT_EQ(plainClicks, 0);
}

TEST_F(ToolkitTest, TabMovesTheFocusThroughTheTabStops) {
  Edit first;
  first.Create(form, "one");
  Button second;
  second.Create(form, "two");
  form.Show();
  SetForegroundWindow(form.Handle());
  first.Focus();
  for (HWND expected : {second.Handle(), first.Handle()}) {
    MSG message{};
    message.hwnd = GetFocus();
    message.message = WM_KEYDOWN;
    message.wParam = VK_TAB;
    EXPECT_TRUE(application.PreTranslate(message));
    EXPECT_EQ(GetFocus(), expected);
  }
}

LRESULT CALLBACK CountingSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR, DWORD_PTR count) {
  if (message == WM_GETTEXTLENGTH) ++*reinterpret_cast<int*>(count);
  return DefSubclassProc(window, message, wParam, lParam);
}

// A subclass put on after ours (as a hint's TTF_SUBCLASS is) stays when ours comes off: the
// control lives on with the form and still reaches it.
TEST_F(ToolkitTest, OurSubclassComesOffWithoutTakingALaterOneWithIt) {
  auto edit = std::make_unique<Edit>();
  edit->Create(form, "text");
  HWND window = edit->Handle();
  int seen = 0;
  ASSERT_TRUE(SetWindowSubclass(window, &CountingSubclass, 7, reinterpret_cast<DWORD_PTR>(&seen)));
  EXPECT_EQ(Window::FromHandle(window), edit.get());
  edit.reset();
  EXPECT_EQ(Window::FromHandle(window), nullptr);
  EXPECT_EQ(GetWindowTextLengthW(window), 4);
  EXPECT_EQ(seen, 1) << "the later subclass was taken off with ours";
  RemoveWindowSubclass(window, &CountingSubclass, 7);
}

// The keys of a dialog, typed on the keyboard, as the dialog manager handles them for our forms.
TEST_F(ToolkitTest, DialogKeysComeFromTheSystem) {
  Label nameLabel;
  nameLabel.Create(form, "&Name:", Label::Align::Left, true);
  Edit name;
  name.Create(form, "");
  Button add, remove, ok, cancel;
  add.Create(form, "&Add");
  remove.Create(form, "&Remove");
  CheckBox keep;
  keep.Create(form, "&Keep", false);
  form.StartGroup(keep);
  ok.Create(form, "OK");
  cancel.CreateWithId(form, "Cancel", IDCANCEL);
  form.SetDefaultButton(ok);
  form.ApplyLayout({{&nameLabel, nullptr, 10, 12, 0, 0},
                    {&name, nullptr, 60, 10, 100, 21},
                    {&add, nullptr, 10, 40, 80, 24},
                    {&remove, nullptr, 100, 40, 80, 24},
                    {&keep, nullptr, 10, 70, 100, 17},
                    {&ok, nullptr, 110, 160, 80, 24},
                    {&cancel, nullptr, 200, 160, 80, 24}});
  std::string clicks;
  add.onClick = [&] { clicks += "add "; };
  remove.onClick = [&] { clicks += "remove "; };
  ok.onClick = [&] { clicks += "ok "; };
  cancel.onClick = [&] { clicks += "cancel "; };
  form.Show();
  SetForegroundWindow(form.Handle());
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 2s));
  name.Focus();

  using driver::SendKeyChord;
  const struct {
    const char* keys;
    std::function<void()> press;
    HWND focus;           // where the focus is afterwards
    std::string clicked;  // the clicks it made
    bool keepChecked;
  } steps[] = {
      {"Tab", [] { SendKeyChord({VK_TAB}); }, add.Handle(), "", false},
      {"Tab", [] { SendKeyChord({VK_TAB}); }, remove.Handle(), "", false},
      {"Tab", [] { SendKeyChord({VK_TAB}); }, keep.Handle(), "", false},
      {"Shift+Tab", [] { SendKeyChord({VK_SHIFT, VK_TAB}); }, remove.Handle(), "", false},
      {"Enter on a button presses it", [] { SendKeyChord({VK_RETURN}); }, remove.Handle(),
       "remove ", false},
      // Arrows go round the buttons of one group; the check box starts another.
      {"Right", [] { SendKeyChord({VK_RIGHT}); }, add.Handle(), "", false},
      {"Left", [] { SendKeyChord({VK_LEFT}); }, remove.Handle(), "", false},
      {"Alt+N to the label's field", [] { SendKeyChord({VK_MENU, 'N'}); }, name.Handle(), "",
       false},
      {"Enter in a field presses the default button", [] { SendKeyChord({VK_RETURN}); },
       name.Handle(), "ok ", false},
      {"Alt+K", [] { SendKeyChord({VK_MENU, 'K'}); }, keep.Handle(), "", true},
      {"Alt+A", [] { SendKeyChord({VK_MENU, 'A'}); }, nullptr, "add ", true},
      {"Esc", [] { SendKeyChord({VK_ESCAPE}); }, nullptr, "cancel ", true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.keys);
    clicks.clear();
    step.press();
    const bool reached = PumpUntil(
        [&] {
          return clicks == step.clicked && (!step.focus || GetFocus() == step.focus) &&
                 keep.Checked() == step.keepChecked;
        },
        2s);
    EXPECT_TRUE(reached) << "clicks \"" << clicks << "\"";
    // Nothing more comes.
    PumpUntil([] { return false; }, 50ms);
    EXPECT_EQ(clicks, step.clicked);
  }
}

// A form larger than the work area gives up the room of its shrinking row: the rows below it
// move up, the rows right of it (and those that follow its right edge) move left or stretch, and
// the caption stays on the screen.
TEST_F(ToolkitTest, AFormLargerThanTheWorkAreaShrinksItsListToFit) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  class LargeForm : public Form {
   public:
    LargeForm(int width, int height) {
      CreateForm({.className = "TLargeForm", .caption = "Large", .clientWidth = width,
                  .clientHeight = height});
    }
  };
  const int width = MulDiv(work.right - work.left + 150, 96, SystemDpi());
  const int height = MulDiv(work.bottom - work.top + 200, 96, SystemDpi());
  LargeForm large(width, height);
  ListView list;
  list.Create(large, {.columns = {{"", 0}}});
  Button beside, below;
  beside.Create(large, "Beside");
  below.Create(large, "Below");
  Edit across;
  across.Create(large, "");
  large.ApplyLayout({{&list, nullptr, 10, 10, width - 110, height - 90},
                     {&beside, nullptr, width - 90, 10, 80, 24},
                     {&below, nullptr, width - 90, height - 40, 80, 24},
                     {&across, nullptr, 10, height - 70, width - 20, 21}});
  auto placeOf = [&large](const Window& w) {
    RECT r{};
    GetWindowRect(w.Handle(), &r);
    MapWindowPoints(nullptr, large.Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const RECT listBefore = placeOf(list), besideBefore = placeOf(beside),
             belowBefore = placeOf(below), acrossBefore = placeOf(across);
  large.FollowRightEdge(below, Form::RightEdge::Moves);
  large.FollowRightEdge(across, Form::RightEdge::Stretches);
  large.SetShrinkingRow(list, 100, 100);

  RECT frame{};
  GetWindowRect(large.Handle(), &frame);
  EXPECT_LE(frame.bottom - frame.top, work.bottom - work.top);
  EXPECT_LE(frame.right - frame.left, work.right - work.left);
  EXPECT_GE(frame.top, work.top);
  EXPECT_GE(frame.left, work.left);
  const RECT listAfter = placeOf(list);
  const int givenX = (listBefore.right - listBefore.left) - (listAfter.right - listAfter.left);
  const int givenY = (listBefore.bottom - listBefore.top) - (listAfter.bottom - listAfter.top);
  EXPECT_GT(givenX, 0);
  EXPECT_GT(givenY, 0);
  const RECT besideAfter = placeOf(beside), belowAfter = placeOf(below),
             acrossAfter = placeOf(across);
  EXPECT_EQ(besideBefore.left - besideAfter.left, givenX) << "right of the list";
  EXPECT_EQ(besideAfter.top, besideBefore.top);
  EXPECT_EQ(belowBefore.left - belowAfter.left, givenX) << "follows the right edge";
  EXPECT_EQ(belowBefore.top - belowAfter.top, givenY) << "below the list";
  EXPECT_EQ(acrossAfter.left, acrossBefore.left);
  EXPECT_EQ((acrossBefore.right - acrossAfter.right), givenX) << "stretches with the right edge";
  RECT client{};
  GetClientRect(large.Handle(), &client);
  for (const RECT& r : {besideAfter, belowAfter, acrossAfter}) {
    EXPECT_LE(r.right, client.right) << "cut off at the right";
    EXPECT_LE(r.bottom, client.bottom) << "cut off at the bottom";
  }
}

// A control created in its planned place ends where the same row moves a created one: the group's
// origin added, the label measured in its own font, the list's last column filling it.
TEST_F(ToolkitTest, PlannedControlsAreCreatedWhereTheLayoutWouldMoveThem) {
  struct Set {
    GroupBox group;
    Label label;
    Button button;
    ListView list;
    void Create(Form& form) {
      group.Create(form, " Group ");
      label.Create(form, "A label that sizes itself");
      button.Create(form, "Button");
      list.Create(form, {.columns = {{"", 0}}, .columnHeaders = false});
    }
    std::vector<LayoutRow> Rows() {
      return {{&group, nullptr, 10, 20, 200, 160},
              {&label, &group, 8, 14, 0, 0},
              {&button, &group, 8, 40, 80, 24},
              {&list, &group, 8, 70, 150, 80}};
    }
  };
  Set moved, planned;
  moved.Create(form);
  form.ApplyLayout(moved.Rows());
  form.PlanLayout(planned.Rows());
  planned.Create(form);
  auto placeOf = [this](const Control& control) {
    RECT r{};
    GetWindowRect(control.Handle(), &r);
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
    return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
  };
  EXPECT_EQ(placeOf(planned.group), placeOf(moved.group));
  EXPECT_EQ(placeOf(planned.label), placeOf(moved.label));
  EXPECT_EQ(placeOf(planned.button), placeOf(moved.button));
  EXPECT_EQ(placeOf(planned.list), placeOf(moved.list));
  EXPECT_GT(placeOf(planned.label)[2] - placeOf(planned.label)[0], 0);
  EXPECT_EQ(ListView_GetColumnWidth(planned.list.Handle(), 0),
            ListView_GetColumnWidth(moved.list.Handle(), 0));
  EXPECT_GT(ListView_GetColumnWidth(planned.list.Handle(), 0), 100);
}

// Wine never moves a window to a screen of another DPI; the message is what Windows sends then.
TEST_F(ToolkitTest, DpiChangeLaysTheTableOutAgainWithNewFonts) {
  GroupBox group;
  group.Create(form, " Group ");
  Button button;
  button.Create(form, "Button");
  Label label;
  label.Create(form, "A label that sizes itself");
  form.ApplyLayout({{&group, nullptr, 10, 20, 200, 100},
                    {&button, &group, 8, 14, 80, 24},
                    {&label, &group, 8, 50, 0, 0}});
  const int dpi = form.Dpi();
  auto placeOf = [this](const Control& control) {
    RECT r{};
    GetWindowRect(control.Handle(), &r);
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  auto fontHeight = [](const Control& control) {
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control.Handle(), WM_GETFONT, 0, 0)),
               sizeof font, &font);
    return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  };
  const RECT labelBefore = placeOf(label);
  const LONG fontBefore = fontHeight(button);

  const int newDpi = dpi * 2;
  RECT suggested{0, 0, 600 * 2, 400 * 2};
  SendMessageA(form.Handle(), WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi),
               reinterpret_cast<LPARAM>(&suggested));

  EXPECT_EQ(form.Dpi(), newDpi);
  const RECT b = placeOf(button);
  EXPECT_EQ(b.left, MulDiv(18, newDpi, 96));
  EXPECT_EQ(b.top, MulDiv(34, newDpi, 96));
  EXPECT_EQ(b.right - b.left, MulDiv(80, newDpi, 96));
  EXPECT_EQ(b.bottom - b.top, MulDiv(24, newDpi, 96));
  EXPECT_GT(fontHeight(button), fontBefore);
  // The self-sizing label is measured again in its new font.
  const RECT l = placeOf(label);
  EXPECT_GT(l.right - l.left, labelBefore.right - labelBefore.left);
  LOGFONTA groupFont{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(group.Handle(), WM_GETFONT, 0, 0)),
             sizeof groupFont, &groupFont);
  EXPECT_EQ(groupFont.lfWeight, FW_BOLD);
}

}  // namespace
}  // namespace gyrandel::toolkit
