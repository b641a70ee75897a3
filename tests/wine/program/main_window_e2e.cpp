// The rotation list of the real program as a keyboard and mouse user meets it: a click anywhere on
// a row selects it, the row with the keyboard focus is marked, and a context menu with "Check All"
// and "Clear All" (below "Display Time..." and a separator) sets every row's mark.
#include <gtest/gtest.h>

#include "tests/wine/driver/input.h"
#include "tests/wine/driver/menu_look.h"
#include "tests/wine/program/e2e.h"
// After windows.h, which it needs.
#include <commctrl.h>

namespace gyrandel::driver {
namespace {

const HelperSpec kDelta{"GyrHelperD", "Helper Delta"};
const std::vector<MenuLine> kRowMenu{{"Display Time..."}, {""},   {"Check All"},
                                     {"Clear All"},       {""},   {"More Options...\tCtrl+O"}};

// One entry per row, in list order. The rows are read one after another, so a snapshot taken while
// the program is still changing them can be mixed; callers expecting a change poll it.
std::vector<bool> Marks(const RemoteList& list) {
  std::vector<bool> marks;
  for (int i = 0; i < list.Count(); ++i) marks.push_back(list.Checked(i));
  return marks;
}

std::vector<bool> Selection(const RemoteList& list) {
  std::vector<bool> selected;
  for (int i = 0; i < list.Count(); ++i) selected.push_back(list.Selected(i));
  return selected;
}

// Expected selection with a single row set: Only(4, 2) gives false, false, true, false. A negative
// index leaves all entries false; any other must be below count.
std::vector<bool> Only(int count, int index) {
  std::vector<bool> v(static_cast<size_t>(count), false);
  if (index >= 0) v[static_cast<size_t>(index)] = true;
  return v;
}

// The program shown in front with the helpers listed: real clicks and keys reach its window.
class MainWindowE2E : public ::testing::Test {
 protected:
  // The order matters: the list is looked up only once the helpers are listed and the window is in
  // front. A failed ASSERT here keeps the test body from running, so the tests can use `list`
  // without checking it.
  void SetUp() override {
    ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
    ASSERT_TRUE(g.WaitListed(helpers.Windows()));
    SetForegroundWindow(g.Main());
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == g.Main(); }));
    list = g.WindowList();
    ASSERT_NE(list, nullptr);
    // The pointer stays off the menus until a test clicks.
    ASSERT_TRUE(MoveCursor(2, 2));
  }

  // Screen point inside row `row`, `x` pixels from the list's left edge.
  POINT OnRow(int row, int x) const {
    // The item rectangle is in the list's client coordinates, hence the conversion before a click.
    // A row without a rectangle gives {-1, -1}.
    const std::optional<RECT> place = list->ItemRect(row);
    if (!place) return {-1, -1};
    POINT at{x, (place->top + place->bottom) / 2};
    ClientToScreen(list->Handle(), &at);
    return at;
  }

  // Left edge of column `column` in the list's client coordinates.
  int ColumnLeft(int column) const {
    // Sums the widths of the columns before this one, so column 0 gives 0 and column 3 the widths
    // of 0, 1 and 2. The message carries no pointer, so it works across processes.
    int left = 0;
    for (int c = 0; c < column; ++c)
      left += static_cast<int>(SendMessageA(list->Handle(), LVM_GETCOLUMNWIDTH, c, 0));
    return left;
  }

  // Tabs through the form until the list has the keyboard focus, each Tab's move waited for (a
  // second Tab sent while the first is on its way steps past the list).
  bool TabToTheList() {
    for (int i = 0; i < 30; ++i) {
      HWND focus = KeyboardFocus(g.Main());
      if (focus == list->Handle()) return true;
      if (focus == nullptr) return false;
      PressKey(focus, VK_TAB);
      WaitFor([&] { return KeyboardFocus(g.Main()) != focus; });
    }
    return KeyboardFocus(g.Main()) == list->Handle();
  }

  // Members are built in this order and destroyed in reverse: the helper windows exist before the
  // program starts and outlive it.
  HelperWindows helpers{{kAlpha, kBeta, kGamma, kDelta}};
  Gyrandel g;
  std::unique_ptr<RemoteList> list;
};

TEST_F(MainWindowE2E, AClickOnAnyColumnSelectsTheRow) {
  const int rows = list->Count();
  ASSERT_GE(rows, 4);
  // Taken before the first click; each click must leave these marks as they were.
  const std::vector<bool> marks = Marks(*list);
  struct Case {
    const char* column;
    int index;
    int row;
  };
  // Each case clicks a different row from the one before, so a selection left over from the
  // previous case cannot pass for a new one.
  const Case cases[] = {{"Handle", 1, 1}, {"Window Class", 2, 3}, {"Window Caption", 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const POINT at = OnRow(c.row, ColumnLeft(c.index) + 10);
    ASSERT_TRUE(SendClick(at.x, at.y, MouseButton::Left));
    EXPECT_TRUE(WaitFor([&] { return Selection(*list) == Only(rows, c.row); }, 2000ms))
        << testing::PrintToString(Selection(*list));
    EXPECT_TRUE(list->Focused(c.row));
    EXPECT_EQ(Marks(*list), marks) << "a click on the text changed a mark";
  }
}

TEST_F(MainWindowE2E, TabIntoTheListFocusesARowAndArrowsMoveIt) {
  ASSERT_TRUE(TabToTheList());
  // Away, no row focused, and back.
  PressKey(list->Handle(), VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return KeyboardFocus(g.Main()) != list->Handle(); }));
  // Takes the focus mark off each row while the list lacks the keyboard focus, so the mark seen on
  // row 0 afterwards must come from tabbing back in.
  for (int i = 0; i < list->Count(); ++i) list->SetFocused(i, false);
  ASSERT_FALSE(list->Focused(0));
  ASSERT_TRUE(TabToTheList());
  EXPECT_TRUE(WaitFor([&] { return list->Focused(0); }, 1000ms)) << "no row shows the focus";

  PressKey(list->Handle(), VK_DOWN);
  EXPECT_TRUE(WaitFor([&] { return list->Focused(1); }, 1000ms));
  EXPECT_FALSE(list->Focused(0));
  PressKey(list->Handle(), VK_DOWN);
  EXPECT_TRUE(WaitFor([&] { return list->Focused(2); }, 1000ms));
  PressKey(list->Handle(), VK_UP);
  EXPECT_TRUE(WaitFor([&] { return list->Focused(1); }, 1000ms));
  EXPECT_TRUE(list->Selected(1));
}

// Item picks by VK_DOWN presses from the top, which pass over the separator: 1 "Display Time...",
// 2 "Check All", 3 "Clear All", 4 "More Options..."; menus wrap, so the sixth press lands on
// "Check All" again only when there are exactly four items.
TEST_F(MainWindowE2E, RightClickOnARowOffersCheckAllAndClearAll) {
  HWND save = g.Button("Save Settings For Next Time");
  ASSERT_NE(save, nullptr);
  ASSERT_FALSE(IsEnabled(save));
  const int rows = list->Count();
  const std::vector<bool> none(static_cast<size_t>(rows), false);
  const std::vector<bool> all(static_cast<size_t>(rows), true);
  list->SetChecked(1, false);
  struct Step {
    int row;
    int downs;
    std::vector<bool> marks;
  };
  const Step steps[] = {{0, 3, none}, {2, 2, all}, {3, 3, none}, {1, 6, all}};
  const Capture look = LookOfMenuLines(kRowMenu);
  ASSERT_GT(look.width, 0) << "the driver's own menu did not show";
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "row " << s.row << ", downs " << s.downs);
    const POINT at = OnRow(s.row, ColumnLeft(3) + 20);
    ASSERT_TRUE(SendClick(at.x, at.y, MouseButton::Right));
    HWND menu = WaitPopupMenu(g.Pid());
    ASSERT_NE(menu, nullptr) << "no menu";
    RECT place{};
    GetWindowRect(menu, &place);
    EXPECT_LE(std::abs(place.left - at.x), 2) << "the menu opens at the pointer";
    EXPECT_LE(std::abs(place.top - at.y), 2);
    EXPECT_TRUE(MenuLooksLike(menu, look))
        << "the menu does not look like one with its four items, none greyed";
    PickMenuItem(menu, s.downs);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));
    EXPECT_TRUE(WaitFor([&] { return Marks(*list) == s.marks; }, 1000ms)) << testing::PrintToString(Marks(*list));
    EXPECT_TRUE(list->Selected(s.row)) << "the right-click selects its row";
  }
  Pause(200ms);
  EXPECT_FALSE(IsEnabled(save)) << "the window list's marks are not settings";
}

TEST_F(MainWindowE2E, KeyboardOpensTheMenuUnderTheFocusedRow) {
  ASSERT_TRUE(TabToTheList());
  const int rows = list->Count();
  const Capture look = LookOfMenuLines(kRowMenu);
  ASSERT_GT(look.width, 0) << "the driver's own menu did not show";
  struct Case {
    const char* keys;
    std::function<void()> press;
    int row;
    int downs;
    bool marks;
  };
  const Case cases[] = {
      {"Shift+F10", [] { SendKeyChord({VK_SHIFT, VK_F10}); }, 2, 3, false},
      {"menu key", [] { SendKeyChord({VK_APPS}); }, 1, 2, true},
      {"menu key posted to the list", [&] { PressKey(list->Handle(), VK_APPS); }, 3, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    list->Select(c.row);
    ASSERT_TRUE(WaitFor([&] { return list->Focused(c.row); }));
    c.press();
    HWND menu = WaitPopupMenu(g.Pid());
    ASSERT_NE(menu, nullptr) << "no menu";
    RECT place{};
    GetWindowRect(menu, &place);
    const RECT row = ClientToScreenRect(list->Handle(), *list->ItemRect(c.row));
    EXPECT_GE(place.top, row.top) << "the menu opens at the focused row";
    EXPECT_LE(place.top, row.bottom + 2);
    EXPECT_GE(place.left, row.left);
    EXPECT_LT(place.left, row.right);
    EXPECT_TRUE(MenuLooksLike(menu, look))
        << "the menu does not look like one with exactly \"Display Time...\", a separator, "
           "\"Check All\", \"Clear All\", a separator and \"More Options...\"";
    PickMenuItem(menu, c.downs);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));
    EXPECT_TRUE(WaitFor([&] { return Marks(*list) == std::vector<bool>(rows, c.marks); }, 1000ms))
        << testing::PrintToString(Marks(*list));
    EXPECT_FALSE(WaitPopupMenu(g.Pid(), 300ms)) << "a second menu followed";
  }
}

TEST_F(MainWindowE2E, TheRotationFollowsClearAllAndCheckAll) {
  HWND begin = g.Button("&Begin Rotation");
  ASSERT_NE(begin, nullptr);
  SetText(g.SecondsEdit(), "2");
  // A failed ASSERT in here leaves only the lambda, not the test; the wait on row 0's mark after
  // each call is what stops the test. The pointer is parked again so that it does not hover over
  // the next menu.
  auto pick = [&](int downs) {
    const POINT at = OnRow(0, ColumnLeft(3) + 20);
    ASSERT_TRUE(SendClick(at.x, at.y, MouseButton::Right));
    HWND menu = WaitPopupMenu(g.Pid());
    ASSERT_NE(menu, nullptr);
    PickMenuItem(menu, downs);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));
    ASSERT_TRUE(MoveCursor(2, 2));
  };

  pick(3);
  ASSERT_TRUE(WaitFor([&] { return !list->Checked(0); }));
  Click(begin);
  const auto box = WaitMessageBox(g.Pid());
  ASSERT_TRUE(box.has_value()) << "Begin Rotation found an eligible window after Clear All";
  EXPECT_EQ(box->text, "There are no elibible windows, start anyway?");
  // Answering No declines the start, so the next Begin Rotation is judged on the marks set by
  // "Check All".
  ASSERT_TRUE(Answer(*box, IDNO));

  pick(2);
  ASSERT_TRUE(WaitFor([&] { return list->Checked(0); }));
  Click(begin);
  // Whichever helper comes forward will do, as the test does not depend on where the rotation
  // starts.
  EXPECT_TRUE(WaitFor([&] { return Contains(helpers.Windows(), GetForegroundWindow()); }, 3000ms))
      << "no helper came forward after Check All";
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value());
}

TEST_F(MainWindowE2E, TheExcludedClassListHasNoSuchMenu) {
  auto classes = g.ExcludedClassList();
  ASSERT_NE(classes, nullptr);
  ASSERT_GT(classes->Count(), 0);
  const std::optional<RECT> place = classes->ItemRect(0);
  ASSERT_TRUE(place.has_value());
  // A point 30 pixels into the first row, so the click lands on an item and not on empty space.
  // The menu key is then tried too, as it could open a menu by another route.
  POINT at{place->left + 30, (place->top + place->bottom) / 2};
  ClientToScreen(classes->Handle(), &at);
  ASSERT_TRUE(SendClick(at.x, at.y, MouseButton::Right));
  EXPECT_EQ(WaitPopupMenu(g.Pid(), 500ms), nullptr);
  PressKey(classes->Handle(), VK_APPS);
  EXPECT_EQ(WaitPopupMenu(g.Pid(), 500ms), nullptr);
}

}  // namespace
}  // namespace gyrandel::driver
