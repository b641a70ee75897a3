#include <gtest/gtest.h>

#include "html/history.h"

namespace gyrandel::html {
namespace {

struct ButtonCase {
  int count, index;
  bool back, next;
};

class Buttons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(Buttons, FollowTheHistory) {
  const auto& c = GetParam();
  EXPECT_EQ(BackEnabled(c.count, c.index), c.back) << c.count << "/" << c.index;
  EXPECT_EQ(NextEnabled(c.count, c.index), c.next) << c.count << "/" << c.index;
}

INSTANTIATE_TEST_SUITE_P(Table, Buttons,
                         ::testing::Values(ButtonCase{0, 0, false, false},
                                           ButtonCase{1, 0, false, false},
                                           ButtonCase{3, 0, true, false},
                                           ButtonCase{3, 1, true, true},
                                           ButtonCase{3, 2, false, true}));

HistoryEntry File(const char* name) { return {name, "", 0}; }

TEST(History, NewestFirstAndScrollKeptPerEntry) {
  History h;
  h.Visit(File("a.htm"), 0);
  h.Visit(File("b.htm"), 120);
  h.Visit(File("c.htm"), 40);
  ASSERT_EQ(h.Count(), 3);
  EXPECT_EQ(h.At(0).file, "c.htm");
  EXPECT_EQ(h.At(1).file, "b.htm");
  EXPECT_EQ(h.At(1).scroll, 40);
  EXPECT_EQ(h.At(2).scroll, 120);
  ASSERT_TRUE(h.SetIndex(2, 7));
  EXPECT_EQ(h.Current()->file, "a.htm");
  EXPECT_EQ(h.Current()->scroll, 120);
  EXPECT_EQ(h.At(0).scroll, 7);
}

TEST(History, IndexOutOfRangeOrUnchangedChangesNothing) {
  History h;
  EXPECT_FALSE(h.SetIndex(0, 0));
  h.Visit(File("a.htm"), 0);
  h.Visit(File("b.htm"), 0);
  EXPECT_FALSE(h.SetIndex(2, 5));
  EXPECT_FALSE(h.SetIndex(-1, 5));
  EXPECT_FALSE(h.SetIndex(0, 5));
  EXPECT_EQ(h.Index(), 0);
  EXPECT_EQ(h.At(0).scroll, 0);
}

TEST(History, VisitFromAnOlderEntryDropsTheNewerOnes) {
  History h;
  for (const char* f : {"a", "b", "c"}) h.Visit(File(f), 0);
  ASSERT_TRUE(h.SetIndex(1, 0));  // back to b
  h.Visit(File("d"), 0);
  ASSERT_EQ(h.Count(), 3);
  EXPECT_EQ(h.At(0).file, "d");
  EXPECT_EQ(h.At(1).file, "b");
  EXPECT_EQ(h.At(2).file, "a");
  EXPECT_EQ(h.Index(), 0);
}

TEST(History, HoldsAtMostFiftyDroppingTheOldest) {
  History h;
  for (int i = 0; i < 60; ++i) h.Visit(File(std::to_string(i).c_str()), 0);
  ASSERT_EQ(h.Count(), History::kMaxEntries);
  EXPECT_EQ(h.At(0).file, "59");
  EXPECT_EQ(h.At(49).file, "10");
}

}  // namespace
}  // namespace gyrandel::html
