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

// The bound is the help window's documented 50, written out here rather than read from the
// class: a changed constant must fail this test.
struct BoundCase {
  int visits;
  int count;
  const char* oldest;
};

class HistoryBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(HistoryBound, HoldsAtMostFiftyDroppingTheOldest) {
  const auto& c = GetParam();
  History h;
  for (int i = 0; i < c.visits; ++i) h.Visit(File(std::to_string(i).c_str()), i);
  ASSERT_EQ(h.Count(), c.count) << c.visits << " visits";
  EXPECT_EQ(h.At(0).file, std::to_string(c.visits - 1));
  EXPECT_EQ(h.At(c.count - 1).file, c.oldest);
  // Every entry kept its own scroll position through the cut.
  for (int i = 1; i < c.count; ++i) EXPECT_EQ(h.At(i).scroll, c.visits - i) << i;
  EXPECT_EQ(h.Index(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, HistoryBound,
                         ::testing::Values(BoundCase{49, 49, "0"}, BoundCase{50, 50, "0"},
                                           BoundCase{51, 50, "1"}, BoundCase{60, 50, "10"}));

TEST(History, TheBoundCountsFromTheEntryVisitedFrom) {
  History h;
  for (int i = 0; i < 50; ++i) h.Visit(File(std::to_string(i).c_str()), 0);
  // Back to the oldest, then somewhere new: the 49 newer entries go, nothing else.
  ASSERT_TRUE(h.SetIndex(49, 0));
  h.Visit(File("new"), 0);
  ASSERT_EQ(h.Count(), 2);
  EXPECT_EQ(h.At(0).file, "new");
  EXPECT_EQ(h.At(1).file, "0");
  // From the middle of a full history: the newer ones go first, so the oldest stays.
  History full;
  for (int i = 0; i < 50; ++i) full.Visit(File(std::to_string(i).c_str()), 0);
  ASSERT_TRUE(full.SetIndex(1, 0));
  full.Visit(File("new"), 0);
  ASSERT_EQ(full.Count(), 50);
  EXPECT_EQ(full.At(1).file, "48");
  EXPECT_EQ(full.At(49).file, "0");
}

}  // namespace
}  // namespace gyrandel::html
