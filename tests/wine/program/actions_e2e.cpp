// What the real program does at once on a user's action: whether the rotation list follows the
// desktop right away (a pass), whether the Save button wakes, and which window the next tick shows
// after the user brought one forward.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/wine/driver/input.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr const char* kSave = "Save Settings For Next Time";

// Alpha's class is excluded by a checked entry; Beta's entry is unchecked. Ticks 20 s apart, so
// that a pass seen within a second of an action came from the action.
const char kLoadedEntries[] =
    "classnames=2\r\nclassname0=GyrHelperA,X\r\nclassname1=GyrHelperB\r\n"
    "excludeminimized=yes\r\nseconds=20\r\n";

struct Context {
  Gyrandel& g;
  RemoteList& classes;
};

// A click inside row `row` of another process's list, `x` pixels from its left edge.
bool ClickRow(const RemoteList& list, int row, int x) {
  const std::optional<RECT> place = list.ItemRect(row);
  if (!place) return false;
  POINT at{place->left + x, (place->top + place->bottom) / 2};
  ClientToScreen(list.Handle(), &at);
  return SendClick(at.x, at.y, MouseButton::Left);
}

void DeleteEntry(Context& c, int row, int answer) {
  c.classes.Select(row);
  ASSERT_TRUE(WaitFor([&] { return c.classes.Selected(row); }));
  PressKey(c.classes.Handle(), VK_DELETE);
  const auto box = WaitMessageBox(c.g.Pid());
  ASSERT_TRUE(box.has_value()) << "no question";
  ASSERT_TRUE(Answer(*box, answer));
}

TEST(ActionsE2E, EachActionRunsAPassAndWakesSaveOnlyWhereItShould) {
  struct Case {
    const char* action;
    std::function<void(Context&)> act;
    bool pass;
    bool save;
  };
  const Case cases[] = {
      {"selecting a loaded entry", [](Context& c) { c.classes.Select(0); }, false, false},
      {"a click on a loaded entry's text", [](Context& c) { ASSERT_TRUE(ClickRow(c.classes, 1, 60)); },
       false, false},
      {"clearing a loaded entry's mark", [](Context& c) { c.classes.SetChecked(0, false); }, true, true},
      {"marking a loaded entry", [](Context& c) { c.classes.SetChecked(1, true); }, true, true},
      {"a click on a loaded entry's check box", [](Context& c) { ASSERT_TRUE(ClickRow(c.classes, 0, 8)); },
       true, true},
      {"deleting an entry", [](Context& c) { DeleteEntry(c, 0, IDYES); }, true, false},
      {"declining to delete an entry", [](Context& c) { DeleteEntry(c, 0, IDNO); }, false, false},
      {"adding a class", [](Context& c) { Enter(c.g.ExcludedClassEdit(), "GyrNoSuchClass"); }, true, true},
      {"Exclude Minimized Windows", [](Context& c) { Click(c.g.Button("Exclude Minimized Windows")); },
       true, true},
      {"Include New Windows Automatically",
       [](Context& c) { Click(c.g.Button("Include New Windows Automatically")); }, false, true},
      {"Enter in the seconds field", [](Context& c) { Enter(c.g.SecondsEdit(), "7"); }, false, true},
  };
  HelperWindows helpers({kAlpha, kBeta});
  for (const Case& test : cases) {
    SCOPED_TRACE(test.action);
    Gyrandel g(WithSettings(kLoadedEntries));
    ASSERT_TRUE(g.WaitListed({helpers[1]}));
    ASSERT_FALSE(Listed(g, helpers[0])) << "the loaded checked entry did not exclude its class";
    HWND save = g.Button(kSave);
    ASSERT_NE(save, nullptr);
    ASSERT_FALSE(IsEnabled(save));
    auto classes = g.ExcludedClassList();
    ASSERT_NE(classes, nullptr);
    ASSERT_EQ(classes->Count(), 2);
    // Only a pass lists a window opened after the last one.
    HelperWindows later({kGamma});
    Pause(100ms);
    ASSERT_FALSE(Listed(g, later[0]));
    SetForegroundWindow(g.Main());
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == g.Main(); }));
    ASSERT_TRUE(MoveCursor(2, 2));

    Context context{g, *classes};
    test.act(context);
    if (test.pass) {
      EXPECT_TRUE(WaitFor([&] { return Listed(g, later[0]); }, 1000ms)) << "no pass at once";
    }
    if (test.save) {
      EXPECT_TRUE(WaitFor([&] { return IsEnabled(save); }, 1000ms)) << "Save stayed disabled";
    }
    Pause(500ms);
    EXPECT_EQ(Listed(g, later[0]), test.pass);
    EXPECT_EQ(IsEnabled(save), test.save);
  }
}

// The user brings forward the listed window just before the one shown last, so the next tick would
// show that same window again: it does only when it is the only eligible one; otherwise the tick
// presses Alt+Esc instead and the tick after it shows the window.
TEST(ActionsE2E, NoWindowIsShownTwiceRunningUnlessItIsTheOnlyOne) {
  HelperWindows helpers({kAlpha, kBeta, kGamma});
  KeyRecorder keys;
  for (size_t eligible : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << eligible << " eligible");
    Gyrandel g;
    ASSERT_TRUE(g.WaitListed(helpers.Windows()));
    std::vector<HWND> order = helpers.Windows();
    const auto rows = g.Rows();
    std::sort(order.begin(), order.end(), [&](HWND a, HWND b) { return RowOf(rows, a) < RowOf(rows, b); });
    const std::vector<HWND> checked(order.begin(), order.begin() + static_cast<long>(eligible));
    g.CheckOnly(checked);
    SetText(g.SecondsEdit(), "2");
    Click(g.Button("&Begin Rotation"));

    HWND shown = nullptr;
    ASSERT_TRUE(WaitFor([&] { return Contains(checked, shown = GetForegroundWindow()); }, 3000ms));
    const size_t at = std::find(order.begin(), order.end(), shown) - order.begin();
    HWND before = order[(at + order.size() - 1) % order.size()];
    // Right after Begin Rotation a single request did not hold once in six runs: some other
    // activation was still on its way. Repeated until it holds (setup only).
    ASSERT_TRUE(WaitFor(
        [&] {
          if (GetForegroundWindow() != before) SetForegroundWindow(before);
          return GetForegroundWindow() == before;
        },
        1000ms));
    keys.Clear();

    bool shownAgain = false;
    const bool altEscape = WaitFor(
        [&] {
          shownAgain = shownAgain || GetForegroundWindow() == shown;
          return shownAgain || CountAltEscape(keys.Events()) > 0;
        },
        3000ms) && !shownAgain;
    if (eligible == 1) {
      EXPECT_TRUE(shownAgain) << "the only eligible window was not shown again";
      Pause(200ms);
      EXPECT_EQ(CountAltEscape(keys.Events()), 0) << testing::PrintToString(keys.Events());
    } else {
      EXPECT_TRUE(altEscape) << (shownAgain ? "the same window was shown twice running"
                                            : "no tick came");
      EXPECT_EQ(GetForegroundWindow(), before);
      EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == shown; }, 3000ms))
          << "the tick after Alt+Esc did not show the window";
    }
  }
}

}  // namespace
}  // namespace gyrandel::driver
