#include <gtest/gtest.h>

#include "fake_measurer.h"

namespace gyrandel::html::testing {
namespace {

// Links 0 and 2 have text, link 1 is empty; link 3 wraps onto a second line at width 100.
const char* const kPage =
    "<p><a href=\"a.htm\">first</a> <a href=\"b.htm\"></a><a href=\"c.htm\">se<b>co</b>nd</a></p>"
    "<p>text <a href=\"d.htm\">fourth link wraps here</a></p>";

struct StepCase {
  int current;
  bool forward;
  int next;
};

class FocusOrder : public ::testing::TestWithParam<StepCase> {};

TEST_P(FocusOrder, PassesOverLinksWithoutTextAndLeavesAtEitherEnd) {
  const DisplayList list = LayOut(kPage);
  ASSERT_EQ(list.links.size(), 4u);
  const auto& c = GetParam();
  EXPECT_EQ(NextFocusLink(list, c.current, c.forward), c.next)
      << c.current << (c.forward ? " forward" : " backward");
}

INSTANTIATE_TEST_SUITE_P(Table, FocusOrder,
                         ::testing::Values(StepCase{-1, true, 0}, StepCase{0, true, 2},
                                           StepCase{2, true, 3}, StepCase{3, true, -1},
                                           StepCase{-1, false, 3}, StepCase{3, false, 2},
                                           StepCase{2, false, 0}, StepCase{0, false, -1},
                                           // A link that is not in the list (an old number).
                                           StepCase{7, true, -1}, StepCase{1, false, -1}));

TEST(FocusOrder, NoLinksNoFocus) {
  const DisplayList list = LayOut("<p>plain</p>");
  EXPECT_EQ(NextFocusLink(list, -1, true), -1);
  EXPECT_EQ(NextFocusLink(list, -1, false), -1);
}

TEST(FocusOrder, AfterAJumpTabStartsAtTheAnchor) {
  const DisplayList list = LayOut(kPage);
  auto lineTop = [&](int link) {
    for (const auto& run : list.runs) {
      if (run.link == link) return run.lineTop;
    }
    return -1;
  };
  const int first = lineTop(0), second = lineTop(3);
  ASSERT_LT(first, second);
  struct Case {
    int y;
    bool forward;
    int link;
  };
  for (const Case& c : {Case{first, true, 0}, Case{first + 1, true, 3}, Case{second, true, 3},
                        Case{second + 1, true, -1}, Case{second, false, 2},
                        Case{second + 1, false, 3}, Case{first, false, -1}}) {
    EXPECT_EQ(FocusLinkFrom(list, c.y, c.forward), c.link) << c.y << (c.forward ? " forward" : " backward");
  }
}

TEST(LinkFocusRects, OneRectanglePerLineAroundAllItsRuns) {
  const DisplayList list = LayOut(kPage);
  // "second" is three runs (se, co in bold, nd) on one line: one rectangle from the first to the
  // last, as tall as the tallest.
  const auto second = LinkFocusRects(list, 2);
  ASSERT_EQ(second.size(), 1u);
  const auto runs = list.LinkRects(2);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(second[0].left, runs[0].left);
  EXPECT_EQ(second[0].right, runs[2].right);
  EXPECT_EQ(second[0].top, std::min({runs[0].top, runs[1].top, runs[2].top}));
  EXPECT_EQ(second[0].bottom, std::max({runs[0].bottom, runs[1].bottom, runs[2].bottom}));
  // The wrapped link: one rectangle on each of its two lines.
  const auto fourth = LinkFocusRects(list, 3);
  ASSERT_EQ(fourth.size(), 2u);
  EXPECT_LT(fourth[0].bottom, fourth[1].bottom);
  EXPECT_TRUE(LinkFocusRects(list, 1).empty());
}

struct ShowCase {
  int position, top, bottom;
  int expected;
};

class Showing : public ::testing::TestWithParam<ShowCase> {};

// A view 100 pixels high.
TEST_P(Showing, MovesAsLittleAsPossible) {
  const auto& c = GetParam();
  EXPECT_EQ(PositionShowing(c.position, 100, c.top, c.bottom), c.expected)
      << c.position << ": " << c.top << ".." << c.bottom;
}

INSTANTIATE_TEST_SUITE_P(Table, Showing,
                         ::testing::Values(ShowCase{50, 60, 80, 50},     // already shown
                                           ShowCase{50, 50, 150, 50},    // exactly shown
                                           ShowCase{50, 40, 60, 40},     // above: to its top
                                           ShowCase{50, 140, 160, 60},   // below: to its bottom
                                           ShowCase{50, 300, 420, 300},  // too tall: its top
                                           ShowCase{0, 0, 15, 0}));

}  // namespace
}  // namespace gyrandel::html::testing
