#include <gtest/gtest.h>

#include "fake_measurer.h"

namespace gyrandel::html::testing {
namespace {

constexpr int kLeft = 4;
constexpr int kTop = 2;

class Selection : public ::testing::Test {
 protected:
  // Two lines: "aaaa bbbb cccc" / "dddd <link>eeee</link>".
  DisplayList list = LayOut("<p>aaaa bbbb cccc dddd <a href=x>eeee</a></p>");
  FakeMeasurer measurer;

  TextPosition At(int x, int y) { return HitText(list, measurer, x, y).value(); }
};

TEST_F(Selection, HitTestingFindsTheNearestCharacterBoundary) {
  EXPECT_EQ(At(kLeft, kTop), (TextPosition{0, 0}));
  // Past the middle of a character counts as after it.
  EXPECT_EQ(At(kLeft + 2 * kChar + kChar / 2 + 1, kTop + 1), (TextPosition{0, 3}));
  EXPECT_EQ(At(kLeft + 2 * kChar + 1, kTop + 1), (TextPosition{0, 2}));
  // Right of a line's end: the end of its last run; above the text: the first line.
  EXPECT_EQ(At(500, kTop + 1), (TextPosition{0, 14}));
  EXPECT_EQ(At(kLeft, -50), (TextPosition{0, 0}));
  // Below everything: the last line.
  EXPECT_EQ(At(kLeft + 5 * kChar + 1, 1000), (TextPosition{2, 0}));
}

TEST_F(Selection, TextAcrossLinesUsesCrLf) {
  TextPosition from = At(kLeft + 5 * kChar, kTop + 1);          // before "bbbb"
  TextPosition to = At(kLeft + 7 * kChar, kTop + kLine + 1);     // after "ee"
  EXPECT_EQ(Utf8(SelectedText(list, from, to)), "bbbb cccc\r\ndddd ee");
  EXPECT_EQ(SelectedText(list, to, from), SelectedText(list, from, to));
  EXPECT_TRUE(SelectedText(list, from, from).empty());
}

TEST_F(Selection, RectanglesCoverTheSelectedPartOfEachRun) {
  auto rects = SelectionRects(list, measurer, At(kLeft + 5 * kChar, kTop + 1),
                              At(kLeft + 7 * kChar, kTop + kLine + 1));
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0], (Rect{kLeft + 5 * kChar, kTop, kLeft + 14 * kChar, kTop + kLine}));
  EXPECT_EQ(rects[1], (Rect{kLeft, kTop + kLine, kLeft + 5 * kChar, kTop + 2 * kLine}));
  EXPECT_EQ(rects[2], (Rect{kLeft + 5 * kChar, kTop + kLine, kLeft + 7 * kChar, kTop + 2 * kLine}));
}

TEST(SelectionEmpty, NoTextNoPosition) {
  FakeMeasurer measurer;
  DisplayList list = LayOut("<hr>");
  EXPECT_FALSE(HitText(list, measurer, 10, 10));
}

}  // namespace
}  // namespace gyrandel::html::testing
