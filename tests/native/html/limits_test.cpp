#include <gtest/gtest.h>

#include "fake_measurer.h"

namespace gyrandel::html::testing {
namespace {

int Depth(const Document& doc, int index = 0) {
  int deepest = 0;
  for (int c : doc.nodes[static_cast<size_t>(index)].children) deepest = std::max(deepest, Depth(doc, c));
  return deepest + 1;
}

std::string Repeat(std::string_view piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

TEST(Limits, DeepNestingIsCutAtTheDepthLimitAndKeepsText) {
  for (const char* open : {"<div>", "<b>", "<ul><li>", "<blockquote>"}) {
    Document doc = Parse(Repeat(open, 20000) + "deep");
    EXPECT_LE(Depth(doc), kMaxDepth + 2) << open;
    DisplayList list = LayOut(Repeat(open, 20000) + "deep");
    std::u16string all;
    for (const auto& r : list.runs) all += r.text;
    EXPECT_TRUE(all.ends_with(u"deep")) << open;
  }
}

TEST(Limits, DeeplyNestedTablesLayOutAsBlocksBeyondTheTableLimit) {
  // Each table level measures its cells once; without the limit this would never finish.
  std::string page = Repeat("<table><tr><td>x", 200) + "inner";
  DisplayList list = LayOut(page, 400);
  ASSERT_FALSE(list.runs.empty());
  EXPECT_TRUE(list.runs.back().text.ends_with(u"inner"));
}

TEST(Limits, ElementsBeyondTheCountLimitAreIgnoredTheirTextKept) {
  Document doc = Parse(Repeat("<br>", static_cast<int>(kMaxElements) + 1000) + "end");
  EXPECT_LE(doc.nodes.size(), kMaxElements + 3);  // root, body, text
  EXPECT_EQ(doc.nodes.back().text, u"end");
}

TEST(Limits, InputBeyondTheSizeLimitIsCut) {
  std::string page(kMaxInputBytes, 'a');
  page += " tail";
  Document doc = Parse(page);
  const Node& body = doc.nodes[doc.Root().children[0]];
  EXPECT_EQ(doc.nodes[body.children[0]].text.size(), kMaxInputBytes);
}

TEST(Limits, NarrowWidthStillPlacesEveryCharacter) {
  DisplayList list = LayOut("abc def", 1);
  std::u16string all;
  for (const auto& r : list.runs) all += r.text;
  EXPECT_EQ(all, u"abcdef");
  EXPECT_EQ(list.runs.size(), 6u);
}

}  // namespace
}  // namespace gyrandel::html::testing
