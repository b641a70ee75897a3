// The driver against windows of its own helper process: what the end-to-end tests rely on.
#include <gtest/gtest.h>

#include "tests/wine/driver/driver.h"

namespace gyrandel::driver {
namespace {

TEST(DriverSelfTest, FindsForeignWindowsByClassAndTitle) {
  HelperWindows helper({{"HelperOne", "First helper"}, {"HelperTwo", "Second helper", true}});
  ASSERT_NE(helper[0], nullptr);
  ASSERT_NE(helper[1], nullptr);
  EXPECT_NE(helper.Pid(), GetCurrentProcessId());
  EXPECT_EQ(WindowProcess(helper[0]), helper.Pid());
  EXPECT_EQ(WindowText(helper[0]), "First helper");
  EXPECT_EQ(ClassName(helper[1]), "HelperTwo");
  EXPECT_FALSE(IsIconic(helper[0]));
  EXPECT_TRUE(IsIconic(helper[1]));
  EXPECT_EQ(FindTopLevel(helper.Pid(), "HelperTwo", nullptr, true), helper[1]);
  EXPECT_EQ(FindTopLevel(helper.Pid(), "HelperTwo", "First helper", true), nullptr);
}

TEST(DriverSelfTest, ReadsAndChecksRowsOfAnotherProcessListView) {
  HelperWindows helper({HelperSpec{"HelperList", "List holder", false, true}});
  const auto lists = Descendants(helper[0], "SysListView32");
  ASSERT_EQ(lists.size(), 1u);
  RemoteList list(lists[0]);
  const std::vector<std::vector<std::string>> expected = {
      {"row0", "value 0"}, {"row1", "value 10"}, {"row2", "value 20"}};
  EXPECT_EQ(list.Rows(2), expected);
  EXPECT_FALSE(list.Checked(0));
  EXPECT_TRUE(list.Checked(1));
  list.SetChecked(0, true);
  list.SetChecked(1, false);
  EXPECT_TRUE(list.Checked(0));
  EXPECT_FALSE(list.Checked(1));
  list.Select(2);
  EXPECT_TRUE(list.Selected(2));
  EXPECT_FALSE(list.Selected(0));
}

TEST(DriverSelfTest, ReadsAndAnswersAMessageBox) {
  for (int answer : {IDYES, IDNO}) {
    HelperWindows helper({{"HelperBox", "Box owner"}}, "Proceed now?");
    const auto box = WaitMessageBox(helper.Pid());
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "Helper");
    EXPECT_EQ(box->text, "Proceed now?");
    ASSERT_TRUE(Answer(*box, answer));
    const std::string title = "answer=" + std::to_string(answer);
    EXPECT_TRUE(WaitFor([&] { return WindowText(helper[0]) == title; })) << WindowText(helper[0]);
  }
}

TEST(DriverSelfTest, KeyRecorderSeesInjectedKeys) {
  KeyRecorder keys;
  keybd_event(VK_MENU, 1, 0, 0);
  keybd_event(VK_ESCAPE, 1, 0, 0);
  keybd_event(VK_ESCAPE, 1, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_MENU, 1, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(WaitFor([&] { return keys.Events().size() >= AltEscape().size(); }));
  EXPECT_EQ(keys.Events(), AltEscape());
  EXPECT_EQ(CountAltEscape(keys.Events()), 1);
  keybd_event(VK_MENU, 1, 0, 0);
  keybd_event(VK_MENU, 1, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(WaitFor([&] { return keys.Events().size() >= 6; }));
  EXPECT_EQ(CountAltEscape(keys.Events()), 1) << "an Alt tap is no Alt+Esc";
}

// Wine's menus do not skip a greyed item on VK_DOWN, and Enter on it closes the menu without a
// command: the item states must be read from the screen.
TEST(DriverSelfTest, SeesGreyMenuItemsAndPicksByKeys) {
  struct Case {
    int downs;
    std::string title;
  };
  for (const Case& c : {Case{1, "picked=0"}, Case{2, "picked=102"}, Case{3, "picked=103"}}) {
    HelperWindows helper({HelperSpec{"HelperMenu", "Menu owner"}});
    ASSERT_TRUE(MoveCursor(500, 300));
    PostTrayClick(helper[0], WM_RBUTTONUP);
    HWND menu = WaitPopupMenu(helper.Pid());
    ASSERT_NE(menu, nullptr);
    const std::vector<bool> expected = {true, false, false};
    EXPECT_TRUE(WaitFor([&] { return MenuItemsGrey(menu, 3) == expected; }));
    PickMenuItem(menu, c.downs);
    EXPECT_TRUE(WaitFor([&] { return WindowText(helper[0]) == c.title; })) << WindowText(helper[0]);
  }
}

}  // namespace
}  // namespace gyrandel::driver
