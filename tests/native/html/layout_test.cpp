#include <gtest/gtest.h>

#include "fake_measurer.h"

namespace gyrandel::html::testing {
namespace {

// The viewer's margins at a client width of 100: lines are 92 pixels long, from x = 4.
constexpr int kLeft = 4;
constexpr int kTop = 2;
constexpr int kIndent = 32;

struct Line {
  std::string text;
  int x, y;
};

// Text of each line with the x of its first run and its top.
std::vector<Line> Lines(const DisplayList& list) {
  std::vector<Line> lines;
  int current = -1;
  for (const auto& run : list.runs) {
    if (run.line != current) {
      lines.push_back({"", run.x, run.lineTop});
      current = run.line;
    }
    lines.back().text += Utf8(run.text);
  }
  return lines;
}

void ExpectLines(std::string_view page, const std::vector<Line>& expected, int width = 100) {
  auto lines = Lines(LayOut(page, width));
  ASSERT_EQ(lines.size(), expected.size()) << page;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i].text) << page << " line " << i;
    EXPECT_EQ(lines[i].x, expected[i].x) << page << " line " << i;
    EXPECT_EQ(lines[i].y, expected[i].y) << page << " line " << i;
  }
}

TEST(Layout, WrapsAtSpacesAndCollapsesThem) {
  // 14 units (84 px) fit in 92, 19 do not.
  ExpectLines("<p>aaaa   bbbb\n cccc dddd</p>",
              {{"aaaa bbbb cccc", kLeft, kTop}, {"dddd", kLeft, kTop + kLine}});
}

TEST(Layout, WordWiderThanTheLineIsCut) {
  const int perLine = 92 / kChar;
  std::string word(static_cast<size_t>(perLine + 5), 'x');
  ExpectLines("<p>" + word + "</p>",
              {{std::string(static_cast<size_t>(perLine), 'x'), kLeft, kTop},
               {std::string(5, 'x'), kLeft, kTop + kLine}});
}

TEST(Layout, NonBreakingSpaceHoldsWordsTogether) {
  auto lines = Lines(LayOut("<p>aaaa bbbb cccc&nbsp;dddd</p>"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "aaaa bbbb");
}

TEST(Layout, LineBreaksIncludingEmptyLines) {
  ExpectLines("a<br>b<br><br>c",
              {{"a", kLeft, kTop}, {"b", kLeft, kTop + kLine}, {"c", kLeft, kTop + 3 * kLine}});
}

TEST(Layout, BlockMarginsCollapseAndAreDroppedAtTheTop) {
  const int pMargin = kLine;  // a paragraph's margin is one line of its font
  ExpectLines("<p>a</p><p>b</p>", {{"a", kLeft, kTop}, {"b", kLeft, kTop + kLine + pMargin}});
  // A heading's margin is larger than a paragraph's: the larger one wins.
  const int h1Line = LineHeight(18);
  const int h1Margin = (h1Line * 3 + 2) / 4;
  ExpectLines("<h1>T</h1><p>b</p>", {{"T", kLeft, kTop}, {"b", kLeft, kTop + h1Line + h1Margin}});
  ExpectLines("x<div>y</div>z", {{"x", kLeft, kTop}, {"y", kLeft, kTop + kLine}, {"z", kLeft, kTop + 2 * kLine}});
}

TEST(Layout, IndentsAndAlignment) {
  ExpectLines("<blockquote>q</blockquote>", {{"q", kLeft + kIndent, kTop}});
  ExpectLines("<center>ab</center>", {{"ab", kLeft + (92 - 2 * kChar) / 2, kTop}});
  ExpectLines("<p align=right>ab</p>", {{"ab", kLeft + 92 - 2 * kChar, kTop}});
  ExpectLines("<dl><dt>term<dd>text</dl>", {{"term", kLeft, kTop}, {"text", kLeft + kIndent, kTop + kLine}});
}

TEST(Layout, ListsHangTheirMarkersInTheIndent) {
  const int item = kLeft + kIndent;
  const int gap = 6;
  DisplayList list = LayOut("<ul><li>one<li>two<ul><li>in</ul></ul><ol start=9><li>a<li>b</ol>");
  struct Expect {
    std::u16string text;
    int x, y;
  };
  const int olTop = kTop + 3 * kLine + kLine;  // after the list's bottom margin
  const std::vector<Expect> expected = {
      {u"\u2022", item - gap - kChar, kTop},          {u"one", item, kTop},
      {u"\u2022", item - gap - kChar, kTop + kLine},  {u"two", item, kTop + kLine},
      {u"\u25E6", item + kIndent - gap - kChar, kTop + 2 * kLine},
      {u"in", item + kIndent, kTop + 2 * kLine},
      {u"9.", item - gap - 2 * kChar, olTop},         {u"a", item, olTop},
      {u"10.", item - gap - 3 * kChar, olTop + kLine}, {u"b", item, olTop + kLine}};
  ASSERT_EQ(list.runs.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(list.runs[i].text, expected[i].text) << i;
    EXPECT_EQ(list.runs[i].x, expected[i].x) << i;
    EXPECT_EQ(list.runs[i].y, expected[i].y) << i;
  }
}

TEST(Layout, PreKeepsSpacesExpandsTabsAndNeverWraps) {
  std::string longLine(40, 'w');
  DisplayList list = LayOut("<pre>a  b\n\tc\n" + longLine + "</pre>after");
  auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "a  b");
  EXPECT_EQ(lines[1].text, "        c");
  EXPECT_EQ(lines[2].text, longLine);
  EXPECT_EQ(lines[2].y, kTop + 2 * kLine);
  EXPECT_EQ(list.runs[0].font.face, kMonoFace);
  EXPECT_EQ(lines[3].text, "after");
  EXPECT_EQ(lines[3].y, kTop + 3 * kLine + kLine);  // the pre's bottom margin
  EXPECT_EQ(list.width, kLeft + 40 * kChar);
}

// Whatever the file's line ends, a pre shows the same lines, and the break right after the tag
// starts no empty line.
TEST(Layout, PreLinesAreTheSameForEveryLineEnd) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(::testing::PrintToString(end));
    const std::string e = end;
    ExpectLines("<pre>" + e + "a" + e + e + "b" + e + "</pre>after",
                {{"a", kLeft, kTop}, {"b", kLeft, kTop + 2 * kLine}, {"after", kLeft, kTop + 4 * kLine}});
  }
}

TEST(Layout, TableColumnsTakeTheirContentWidth) {
  // border 1, spacing 2, padding 1: each cell adds 2 * (1 + 1) to its text.
  DisplayList list = LayOut("<table border=1><tr><td>aa</td><td>bbbb</td></tr><tr><td>c</td></tr></table>x");
  auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 4u);
  const int col0 = 2 * kChar + 4, cellTop = kTop + 1 + 2;
  const int rowHeight = kLine + 4;
  EXPECT_EQ(lines[0].text, "aa");
  EXPECT_EQ(lines[0].x, kLeft + 1 + 2 + 2);
  EXPECT_EQ(lines[0].y, cellTop + 2);
  EXPECT_EQ(lines[1].text, "bbbb");
  EXPECT_EQ(lines[1].x, kLeft + 1 + 2 + col0 + 2 + 2);
  EXPECT_EQ(lines[2].text, "c");
  EXPECT_EQ(lines[2].y, cellTop + rowHeight + 2 + 2);
  const int bottom = cellTop + 2 * rowHeight + 2 + 2 + 1;
  EXPECT_EQ(lines[3].y, bottom);
  // Frames: three cells and the table's outline.
  int frames = 0;
  for (const auto& r : list.rules) frames += r.kind == Rule::Kind::Frame;
  EXPECT_EQ(frames, 4);
}

TEST(Layout, TableShrinksTheWideColumnAndWrapsIt) {
  DisplayList list = LayOut("<table><tr><td>a</td><td>long long long long long long</td></tr></table>");
  auto lines = Lines(list);
  // Column 0 keeps its width (8), column 1 gets the rest of 92 - 3 * 2 spacing = 78, that is
  // 76 inside its padding: two "long" per line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "a");
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(lines[i].text, "long long");
    EXPECT_EQ(lines[i].x, kLeft + 2 + (kChar + 2) + 2 + 1);
  }
}

TEST(Layout, NestedTableMeasuresItsContent) {
  DisplayList list = LayOut("<table><tr><td><table><tr><td>ab</td><td>cd</td></tr></table></td><td>e</td></tr></table>");
  auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "ab");
  EXPECT_EQ(lines[1].text, "cd");
  EXPECT_EQ(lines[0].y, lines[1].y);
  // Inner table: 2 + 14 + 2 + 14 + 2 = 34 wide; outer cell around it adds 2.
  EXPECT_EQ(lines[2].x, kLeft + 2 + 36 + 2 + 1);
}

TEST(Layout, LinksGetColourUnderlineAndRectangles) {
  DisplayList list = LayOut("<body link=#008000><p>see <a href=\"x.htm#top\">the page</a> now</p>");
  ASSERT_EQ(list.links.size(), 1u);
  EXPECT_EQ(list.links[0], u"x.htm#top");
  auto rects = list.LinkRects(0);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0], (Rect{kLeft + 4 * kChar, kTop, kLeft + 12 * kChar, kTop + kLine}));
  const TextRun& run = list.runs[1];
  EXPECT_EQ(run.text, u"the page");
  EXPECT_EQ(run.color, 0x008000u);
  EXPECT_TRUE(run.font.flags & kUnderline);
  EXPECT_EQ(list.LinkAt(kLeft + 4 * kChar, kTop), 0);
  EXPECT_EQ(list.LinkAt(kLeft + 4 * kChar - 1, kTop), -1);
  EXPECT_EQ(list.LinkAt(kLeft + 12 * kChar, kTop), -1);
}

TEST(Layout, LinkWrappedOverTwoLinesHasTwoRectangles) {
  DisplayList list = LayOut("<p>aaaa bbbb <a href=x>cccc dddd</a></p>");
  auto rects = list.LinkRects(0);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], (Rect{kLeft + 10 * kChar, kTop, kLeft + 14 * kChar, kTop + kLine}));
  EXPECT_EQ(rects[1], (Rect{kLeft, kTop + kLine, kLeft + 4 * kChar, kTop + 2 * kLine}));
  EXPECT_EQ(list.LinkAt(kLeft + 1, kTop + kLine + 1), 0);
}

TEST(Layout, AnchorsSitAtTheTopOfTheirLine) {
  DisplayList list = LayOut(
      "<p>intro</p><h2 id=\"sec\">Section</h2><p>a <a name=\"mid\">b</a></p><p>end<a name=\"last\"></a>");
  const int h2Line = LineHeight(14);
  const int h2Margin = (h2Line * 3 + 2) / 4;
  const int sec = kTop + kLine + std::max(kLine, h2Margin);
  ASSERT_TRUE(list.AnchorY(u"sec"));
  EXPECT_EQ(*list.AnchorY(u"sec"), sec);
  const int mid = sec + h2Line + std::max(kLine, h2Margin);
  EXPECT_EQ(list.AnchorY(u"mid").value_or(-1), mid);
  EXPECT_EQ(list.AnchorY(u"last").value_or(-1), mid + kLine + kLine);
  EXPECT_FALSE(list.AnchorY(u"missing"));
}

TEST(Layout, FontsColoursAndBody) {
  DisplayList list = LayOut(
      "<body bgcolor=\"#FFFFE0\" text=navy><b>b</b><i>i</i><tt>t</tt>"
      "<font face=\"Verdana, Arial\" size=5 color=red>f</font>n");
  EXPECT_EQ(list.background, 0xFFFFE0u);
  ASSERT_EQ(list.runs.size(), 5u);
  EXPECT_EQ(list.runs[0].font.flags, kBold);
  EXPECT_EQ(list.runs[0].color, 0x000080u);
  EXPECT_EQ(list.runs[1].font.flags, kItalic);
  EXPECT_EQ(list.runs[2].font.face, kMonoFace);
  EXPECT_EQ(list.Face(list.runs[3].font.face), u"Verdana");
  EXPECT_EQ(list.runs[3].color, 0xFF0000u);
  EXPECT_GT(list.runs[3].font.points, 9);
  // The line is as high as its largest font; smaller runs share its baseline.
  const FontKey& big = list.runs[3].font;
  EXPECT_EQ(list.runs[4].y + Ascent(9), list.runs[3].y + Ascent(big.points));
  EXPECT_EQ(list.runs[4].lineBottom - list.runs[4].lineTop, LineHeight(big.points));
}

TEST(Layout, HorizontalRule) {
  DisplayList list = LayOut("a<hr>b<hr width=50%>");
  ASSERT_EQ(list.rules.size(), 2u);
  EXPECT_EQ(list.rules[0].rect.left, kLeft);
  EXPECT_EQ(list.rules[0].rect.right, kLeft + 92);
  EXPECT_EQ(list.rules[0].rect.bottom - list.rules[0].rect.top, 2);
  EXPECT_GT(list.rules[0].rect.top, kTop + kLine);
  EXPECT_EQ(list.rules[1].rect.left, kLeft + 23);
  EXPECT_EQ(list.rules[1].rect.right, kLeft + 23 + 46);
}

TEST(Layout, BrokenMarkupKeepsAllItsText) {
  DisplayList list = LayOut("<p><b>bold <i>both</b> italic<table><tr><td>cell<td>more</table junk>tail <x", 300);
  std::string all;
  for (const auto& run : list.runs) all += Utf8(run.text) + "|";
  EXPECT_EQ(all, "bold |both| italic|cell|more|tail|");
}

// A golden dump of a small page: guards the layout as a whole.
TEST(Layout, GoldenDump) {
  DisplayList list = LayOut(
      "<h3>Title</h3><p>Some <b>bold</b> text &amp; a <a href=\"#t\">link</a>.</p>"
      "<ul><li>first</li></ul>", 200);
  std::string dump;
  for (const auto& r : list.runs) {
    dump += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.font.points) +
            (r.font.flags & kBold ? "b" : "") + (r.link >= 0 ? "L" : "") + " \"" + Utf8(r.text) + "\"\n";
  }
  const char* expected =
      "4,2 12b \"Title\"\n"
      "4,32 9 \"Some \"\n"
      "34,32 9b \"bold\"\n"
      "62,32 9 \" text & a \"\n"
      "122,32 9L \"link\"\n"
      "146,32 9 \".\"\n"
      "24,56 9 \"\xE2\x80\xA2\"\n"
      "36,56 9 \"first\"\n";
  EXPECT_EQ(dump, expected);
  EXPECT_EQ(list.height, 56 + kLine + kTop);
}

}  // namespace
}  // namespace gyrandel::html::testing
