// The excluded class list of the real program: Delete asks only with an entry selected and is not by
// itself a change to save; Escape drops the selection; the single column never gets a horizontal
// scroll bar, also when the loaded entries need a vertical one.
#include <gtest/gtest.h>

#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

TEST(ExcludedListE2E, DeleteAndEscapeOnTheList) {
  Gyrandel g;
  auto list = g.ExcludedClassList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 2);
  HWND save = g.Button("Save Settings For Next Time");
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(IsEnabled(save));

  list->Select(1);
  ASSERT_TRUE(WaitFor([&] { return list->Selected(1); }));
  PressKey(list->Handle(), VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return !list->Selected(1); })) << "Escape keeps the selection";

  PressKey(list->Handle(), VK_DELETE);
  EXPECT_FALSE(WaitMessageBox(g.Pid(), 500ms).has_value()) << "a question with nothing selected";
  EXPECT_EQ(list->Count(), 2);

  list->Select(1);
  ASSERT_TRUE(WaitFor([&] { return list->Selected(1); }));
  PressKey(list->Handle(), VK_DELETE);
  const auto box = WaitMessageBox(g.Pid());
  ASSERT_TRUE(box.has_value());
  ASSERT_TRUE(Answer(*box, IDYES));
  ASSERT_TRUE(WaitFor([&] { return list->Count() == 1; }));
  EXPECT_EQ(list->Text(0, 0), "TApplication");
  EXPECT_TRUE(WaitFor([&] { return list->Selected(0); })) << "the new last entry is selected";
  Pause(300ms);
  EXPECT_FALSE(IsEnabled(save)) << "deleting alone enabled Save";
}

bool HasScrollBar(HWND window, DWORD bar) { return (GetWindowLongA(window, GWL_STYLE) & bar) != 0; }

TEST(ExcludedListE2E, NoHorizontalScrollBarWithManyEntries) {
  std::string settings = "classnames=12\r\n";
  for (int i = 0; i < 12; ++i)
    settings += "classname" + std::to_string(i) + "=GyrClass" + std::to_string(i) + ",X\r\n";
  settings += "excludeminimized=yes\r\nseconds=4\r\n";
  Gyrandel g(WithSettings(settings));
  auto list = g.ExcludedClassList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 12);
  HWND window = list->Handle();
  EXPECT_TRUE(HasScrollBar(window, WS_VSCROLL)) << "12 rows should need a vertical bar";
  EXPECT_FALSE(HasScrollBar(window, WS_HSCROLL)) << "after loading";

  list->SetChecked(11, false);
  list->Select(11);
  Enter(g.ExcludedClassEdit(), "GyrAdded");
  ASSERT_TRUE(WaitFor([&] { return list->Count() == 13; }));
  Pause(300ms);
  EXPECT_FALSE(HasScrollBar(window, WS_HSCROLL)) << "after changing and adding";
}

}  // namespace
}  // namespace gyrandel::driver
