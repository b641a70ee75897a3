// The checkable list over a real list view: what the core reads back is what the control holds;
// and where the list asks for its context menu and which row it marks when it gets the focus.

#include <gtest/gtest.h>

#include <string>

#include "core/checkable_list.h"
#include "tests/wine/toolkit/test_form.h"
#include "toolkit/controls.h"
#include "desktop/list_view_rows.h"

namespace gyrandel {
namespace {

class ListViewRowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { toolkit::testing::InitControls(); }
  void SetUp() override {
    windowList.Create(
        form, {.columns = {{"*", 20}, {"Handle", 70, true}, {"Class", 120}, {"Title", 400}}});
    classList.Create(form, {.columns = {{"", 0}}, .columnHeaders = false});
    windows.Bind(windowList);
    classes.Bind(classList);
  }
  toolkit::Application application{"Rows Test"};
  toolkit::testing::TestForm form;
  toolkit::ListView windowList;
  toolkit::ListView classList;
  ListViewRows windows;
  ListViewRows classes;
};

TEST_F(ListViewRowsTest, RowsReadBackWhatWasWritten) {
  const std::string longTitle(700, 't');  // longer than the first read buffer
  struct Row {
    std::string handle, cls, title;
    bool checked;
    std::uint32_t data;
  };
  const Row rows[] = {{"65792", "Notepad", "Untitled - Notepad", true, 0},
                      {"131072", "TEdit", longTitle, false, 0xFFFFFFFFu},
                      {"7", "", "", true, 1}};
  for (const Row& r : rows)
    EXPECT_GE(windows.Append("", {r.handle, r.cls, r.title}, r.checked, r.data), 0);

  ASSERT_EQ(windows.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(windows.Caption(i), "");
    EXPECT_EQ(windows.SubItemCount(i), 3);
    EXPECT_EQ(windows.SubItem(i, 0), r.handle);
    EXPECT_EQ(windows.SubItem(i, 1), r.cls);
    EXPECT_EQ(windows.SubItem(i, 2), r.title);
    EXPECT_EQ(windows.SubItem(i, 3), "");
    EXPECT_EQ(windows.Checked(i), r.checked);
    EXPECT_EQ(windows.Data(i), r.data);
  }
  EXPECT_EQ(SearchText(windows, 0), "65792\r\nNotepad\r\nUntitled - Notepad\r\n");
}

TEST_F(ListViewRowsTest, ChangesAndDeletionsReachTheControl) {
  for (const char* caption : {"TApplication", "THintWindow", "TEdit"})
    classes.Append(caption, {}, true, 1);
  EXPECT_EQ(classes.SubItemCount(0), 0);
  EXPECT_EQ(SearchText(classes, 1), "THintWindow");

  classes.SetChecked(1, false);
  classes.SetData(1, 0);
  EXPECT_FALSE(classes.Checked(1));
  EXPECT_EQ(classes.Data(1), 0u);
  EXPECT_TRUE(classes.Checked(0));

  classes.Delete(0);
  ASSERT_EQ(classes.Count(), 2);
  EXPECT_EQ(classes.Caption(0), "THintWindow");
  EXPECT_EQ(FindItemContaining("Edit", classes), 1);
  EXPECT_EQ(FindItemContaining("Application", classes), -1);

  windows.Append("", {"1", "A", "old"}, true, 0);
  windows.SetSubItem(0, 2, "new");
  EXPECT_EQ(windows.SubItem(0, 2), "new");
}

TEST_F(ListViewRowsTest, OnlyCheckMarkChangesAreReportedAsStateChanges) {
  int stateChanges = 0;
  int textChanges = 0;
  classList.onChange = [&](int, toolkit::ListView::Change change) {
    if (change == toolkit::ListView::Change::State) ++stateChanges;
    if (change == toolkit::ListView::Change::Text) ++textChanges;
  };
  const int row = classes.Append("TFoo", {}, false, 0);
  const int statesAfterAppend = stateChanges;
  EXPECT_GE(textChanges, 1);  // the caption is set after insertion, as any edit would
  classes.SetChecked(row, true);
  EXPECT_EQ(stateChanges, statesAfterAppend + 1);
  classes.SetChecked(row, true);
  EXPECT_EQ(stateChanges, statesAfterAppend + 1);
  // Selection and focus are not check-mark changes.
  classList.Select(row);
  classList.Deselect(row);
  EXPECT_EQ(stateChanges, statesAfterAppend + 1);
}

// The list's own procedure refuses, as a list out of memory would: the wrapper asks the list's
// procedure itself for its rows, past any subclass.
WNDPROC listProcedure = nullptr;
bool refuseInsertions = false;

LRESULT CALLBACK RefuseInsertions(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (refuseInsertions && message == LVM_INSERTITEMW) return -1;
  return CallWindowProcW(listProcedure, window, message, wParam, lParam);
}

// A list that cannot take another row (out of memory) answers -1: the adapter passes that on and
// touches no row with it (to the list, row -1 is every row: SetChecked would mark them all).
TEST_F(ListViewRowsTest, ARefusedRowIsReportedAndNoOtherRowChanges) {
  // Lists created while the class holds RefuseInsertions run it as their procedure.
  listProcedure = reinterpret_cast<WNDPROC>(SetClassLongPtrW(
      classList.Handle(), GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RefuseInsertions)));
  ASSERT_NE(listProcedure, nullptr);
  toolkit::ListView refusingList;
  refusingList.Create(form, {.columns = {{"", 0}}, .columnHeaders = false});
  SetClassLongPtrW(classList.Handle(), GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProcedure));
  ListViewRows rows(refusingList);
  for (const char* caption : {"TApplication", "THintWindow"}) rows.Append(caption, {}, false, 0);
  ASSERT_EQ(rows.Count(), 2);
  refuseInsertions = true;
  EXPECT_EQ(rows.Append("TRefused", {}, true, 1), -1);
  EXPECT_EQ(refusingList.InsertRow(0, "TRefused"), -1);
  refuseInsertions = false;
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_FALSE(rows.Checked(0));
  EXPECT_FALSE(rows.Checked(1));
  // A row index of -1 reaches no row either.
  rows.SetChecked(-1, true);
  rows.SetData(-1, 5);
  rows.Delete(-1);
  EXPECT_FALSE(refusingList.SetChecked(-1, true));
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_FALSE(rows.Checked(0));
  EXPECT_FALSE(rows.Checked(1));
  EXPECT_EQ(rows.Data(0), 0u);
}

TEST_F(ListViewRowsTest, ContextMenuIsAskedForOnRowsOnly) {
  form.ApplyLayout({{&windowList, nullptr, 0, 0, 300, 150}});
  std::vector<POINT> asked;
  windowList.onContextMenu = [&asked](POINT at) { asked.push_back(at); };
  HWND list = windowList.Handle();
  auto fromKeyboard = [list] {
    SendMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
  };
  auto rightClickAt = [list](POINT client) {
    ClientToScreen(list, &client);
    SendMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(client.x, client.y));
    return client;
  };
  auto rowRect = [list](int row) {
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    return r;
  };

  fromKeyboard();
  rightClickAt({50, 50});
  EXPECT_TRUE(asked.empty()) << "a list without rows";

  windows.Append("", {"1", "A", "a"}, true, 0);
  windows.Append("", {"2", "B", "b"}, true, 0);
  windowList.Select(1);
  fromKeyboard();
  ASSERT_EQ(asked.size(), 1u);
  POINT underRow{rowRect(1).left, rowRect(1).bottom};
  ClientToScreen(list, &underRow);
  EXPECT_EQ(asked.back().x, underRow.x);
  EXPECT_EQ(asked.back().y, underRow.y) << "from the keyboard: under the focused row";

  const RECT first = rowRect(0);
  const POINT clicked = rightClickAt({first.left + 5, (first.top + first.bottom) / 2});
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked.back().x, clicked.x);
  EXPECT_EQ(asked.back().y, clicked.y) << "from the mouse: at the pointer";
  rightClickAt({first.left + 5, rowRect(1).bottom + 20});
  EXPECT_EQ(asked.size(), 2u) << "below the last row";
}

TEST_F(ListViewRowsTest, GettingTheKeyboardFocusMarksARow) {
  for (int i = 0; i < 3; ++i) windows.Append("", {std::to_string(i), "C", "t"}, true, 0);
  HWND list = windowList.Handle();
  form.Show();
  struct Case {
    int selected;  // -1: none
    int focused;
  };
  for (const Case& c : {Case{-1, 0}, Case{2, 2}}) {
    SCOPED_TRACE(c.selected);
    SetFocus(classList.Handle());
    for (int i = 0; i < 3; ++i) ListView_SetItemState(list, i, 0, LVIS_FOCUSED | LVIS_SELECTED);
    if (c.selected >= 0) ListView_SetItemState(list, c.selected, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(windowList.Focused(), -1);
    SetFocus(list);
    ASSERT_EQ(GetFocus(), list);
    EXPECT_EQ(windowList.Focused(), c.focused);
  }
}

}  // namespace
}  // namespace gyrandel
