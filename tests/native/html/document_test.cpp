#include <gtest/gtest.h>

#include "html/document.h"

namespace gyrandel::html {
namespace {

// The tree as nested names: body(p("a") p("b")); text in quotes.
std::string Dump(const Document& doc, int index = 0) {
  static const char* const kNames[] = {
      "#doc", "#text", "html", "head", "title", "body", "p", "br", "div", "center", "h1", "h2",
      "h3", "h4", "h5", "h6", "b", "strong", "i", "em", "u", "tt", "code", "kbd", "samp", "var",
      "cite", "pre", "font", "a", "span", "small", "big", "s", "strike", "sub", "sup", "ul", "ol",
      "li", "dl", "dt", "dd", "hr", "blockquote", "address", "table", "caption", "thead",
      "tbody", "tfoot", "tr", "td", "th", "meta", "script", "style", "img"};
  static_assert(std::size(kNames) == static_cast<size_t>(Tag::Count));
  const Node& node = doc.nodes[static_cast<size_t>(index)];
  if (node.tag == Tag::Text) return "\"" + ToUtf8(node.text) + "\"";
  std::string out = index == 0 ? "" : kNames[static_cast<size_t>(node.tag)];
  if (node.children.empty()) return out;
  out += index == 0 ? "" : "(";
  for (size_t i = 0; i < node.children.size(); ++i) {
    if (i > 0) out += " ";
    out += Dump(doc, node.children[i]);
  }
  return out + (index == 0 ? "" : ")");
}

struct TreeCase {
  const char* input;
  const char* tree;
};

class Trees : public ::testing::TestWithParam<TreeCase> {};

TEST_P(Trees, Build) { EXPECT_EQ(Dump(Parse(GetParam().input)), GetParam().tree) << GetParam().input; }

INSTANTIATE_TEST_SUITE_P(
    Table, Trees,
    ::testing::Values(
        TreeCase{"<html><head><title>T</title></head><body><p>a</p></body></html>", "head body(p(\"a\"))"},
        // No head, no body: the body is made.
        TreeCase{"text", "body(\"text\")"},
        // Paragraphs and items close themselves.
        TreeCase{"<p>a<p>b<div>c</div>", "body(p(\"a\") p(\"b\") div(\"c\"))"},
        TreeCase{"<ul><li>a<li>b<ul><li>c</ul><li>d</ul>",
                 "body(ul(li(\"a\") li(\"b\" ul(li(\"c\"))) li(\"d\")))"},
        TreeCase{"<dl><dt>t<dd>d<dt>u</dl>", "body(dl(dt(\"t\") dd(\"d\") dt(\"u\")))"},
        // Unknown tags vanish, their text stays; head-only and script content go.
        TreeCase{"<p><blink>x</blink><foo bar>y</foo></p>", "body(p(\"xy\"))"},
        TreeCase{"<head><link rel=x><script>s</script></head><style>p{}</style>z", "head body(\"z\")"},
        // Misnested and stray end tags.
        TreeCase{"<b>a<i>b</b>c</i>", "body(b(\"a\" i(\"b\")) \"c\")"},
        TreeCase{"</p></div>x</br>y", "body(\"x\" br \"y\")"},
        // Tables: missing rows and cells are supplied, stray text gets a cell.
        TreeCase{"<table><td>a<td>b<tr><th>c</table>", "body(table(tr(td(\"a\") td(\"b\")) tr(th(\"c\"))))"},
        TreeCase{"<table>x<tr><td>a</td></tr></table>", "body(table(tr(td(\"x\")) tr(td(\"a\"))))"},
        // An end tag inside a cell does not close what is outside the table.
        TreeCase{"<b><table><tr><td>a</b>b</td></tr></table>c</b>",
                 "body(b(table(tr(td(\"ab\"))) \"c\"))"},
        // Void elements hold nothing: what follows is their sibling.
        TreeCase{"<p>a<img src=x.gif>b</p>", "body(p(\"a\" img \"b\"))"},
        TreeCase{"<p>a<br>b<hr>c", "body(p(\"a\" br \"b\") hr \"c\")"},
        TreeCase{"<img src=x.gif><b>bold</b></img>after", "body(img b(\"bold\") \"after\")"},
        TreeCase{"<p>a<img src=x.gif/>b", "body(p(\"a\" img \"b\"))"},
        // Script, style and title end at their end tag in any letter case.
        TreeCase{"<SCRIPT>x=1</SCRIPT><p>shown", "body(p(\"shown\"))"},
        TreeCase{"<p>a<Script>x</sCRIPT>b", "body(p(\"ab\"))"},
        TreeCase{"<STYLE>p{}</Style>z", "body(\"z\")"}));

// A pre's first line break, whichever of CR LF, LF or CR, belongs to the tag; only one goes,
// and only at the very start.
INSTANTIATE_TEST_SUITE_P(
    Pre, Trees,
    ::testing::Values(TreeCase{"<pre>\nline\n</pre>", "body(pre(\"line\n\"))"},
                      TreeCase{"<pre>\r\nline\r\n</pre>", "body(pre(\"line\r\n\"))"},
                      TreeCase{"<pre>\rline</pre>", "body(pre(\"line\"))"},
                      TreeCase{"<pre>\r\n\r\nline</pre>", "body(pre(\"\r\nline\"))"},
                      TreeCase{"<pre>\n\nline</pre>", "body(pre(\"\nline\"))"},
                      TreeCase{"<pre> \nline</pre>", "body(pre(\" \nline\"))"},
                      TreeCase{"<pre><b>\nx</b></pre>", "body(pre(b(\"\nx\")))"}));

TEST(Document, TitleAndBodyAttributes) {
  Document doc = Parse("<title>  Help \n Page </title><body bgcolor=#FFFFFF text=\"black\"><body link=red>x");
  EXPECT_EQ(doc.title, u"Help Page");
  const Node& body = doc.nodes[doc.Root().children.back()];
  ASSERT_EQ(body.tag, Tag::Body);
  ASSERT_NE(body.Attribute("bgcolor"), nullptr);
  EXPECT_EQ(*body.Attribute("bgcolor"), u"#FFFFFF");
  ASSERT_NE(body.Attribute("link"), nullptr);
  EXPECT_EQ(*body.Attribute("link"), u"red");
}

TEST(Document, AttributeValuesAreDecoded) {
  Document doc = Parse("<a href=\"a.htm?x=1&amp;y=2\" name=caf&eacute;>x</a>");
  const Node& a = doc.nodes[doc.nodes[doc.Root().children[0]].children[0]];
  EXPECT_EQ(*a.Attribute("href"), u"a.htm?x=1&y=2");
  EXPECT_EQ(*a.Attribute("name"), u"caf\u00E9");
}

}  // namespace
}  // namespace gyrandel::html
