#include <gtest/gtest.h>

#include "html/document.h"
#include "html/text.h"

namespace gyrandel::html {
namespace {

struct EntityCase {
  const char* input;
  std::u16string expected;
};

class Entities : public ::testing::TestWithParam<EntityCase> {};

TEST_P(Entities, Decode) {
  EXPECT_EQ(DecodeEntities(FromAscii(GetParam().input)), GetParam().expected) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Entities,
    ::testing::Values(
        EntityCase{"a &amp; b", u"a & b"}, EntityCase{"&lt;tag&gt;", u"<tag>"},
        EntityCase{"&quot;q&quot;", u"\"q\""}, EntityCase{"&copy; 2024", u"\u00A9 2024"},
        EntityCase{"x&nbsp;y", u"x\u00A0y"}, EntityCase{"&eacute;&Eacute;&yuml;", u"\u00E9\u00C9\u00FF"},
        EntityCase{"&euro;&mdash;&hellip;&trade;", u"\u20AC\u2014\u2026\u2122"},
        EntityCase{"&#65;&#x42;&#X43;", u"ABC"}, EntityCase{"&#8364;", u"\u20AC"},
        // Beyond the BMP: a surrogate pair.
        EntityCase{"&#x1F600;", u"\U0001F600"},
        // 128..159 are read as Windows-1252, both ends included; its five unassigned values
        // stay as they are; 127 and 160 are outside the range.
        EntityCase{"&#150;&#147;", u"\u2013\u201C"},
        EntityCase{"&#128;&#x80;", u"\u20AC\u20AC"}, EntityCase{"&#159;&#x9F;", u"\u0178\u0178"},
        EntityCase{"&#158;&#130;", u"\u017E\u201A"},
        EntityCase{"&#129;&#141;&#143;&#144;&#157;", u"\u0081\u008D\u008F\u0090\u009D"},
        EntityCase{"&#127;&#160;&#x7F;&#xA0;", u"\u007F\u00A0\u007F\u00A0"},
        // Out of range, surrogates, NUL: the replacement character.
        EntityCase{"&#x110000;&#xD800;&#0;&#99999999999;", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Without the semicolon: numeric always, only the old names.
        EntityCase{"&#65B &amp x &eacute x", u"AB & x &eacute x"},
        // Unknown or broken: kept as written.
        EntityCase{"&bogus; & &; &# &#x; &", u"&bogus; & &; &# &#x; &"},
        EntityCase{"AT&T", u"AT&T"}));

TEST(DecodeBytes, CodePageMapsEveryByteThroughTheTable) {
  std::string bytes = "A\x80\x93\xE9\xFF";
  EXPECT_EQ(DecodeBytes(bytes, Charset::CodePage, Windows1252()), u"A\u20AC\u201C\u00E9\u00FF");
  CodePage custom = Windows1252();
  custom.units[0xE9] = u'\u0439';  // as a Cyrillic code page would
  EXPECT_EQ(DecodeBytes("\xE9", Charset::CodePage, custom), u"\u0439");
}

struct Utf8Case {
  const char* bytes;
  std::u16string expected;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

// Each byte that does not begin a well-formed sequence becomes one U+FFFD, and decoding goes on
// with the next byte.
TEST_P(Utf8, Decode) {
  EXPECT_EQ(DecodeBytes(GetParam().bytes, Charset::Utf8, Windows1252()), GetParam().expected)
      << ToUtf8(GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8,
    ::testing::Values(
        // The first and last code point of each length.
        Utf8Case{"\x7F", u"\u007F"}, Utf8Case{"\xC2\x80", u"\u0080"}, Utf8Case{"\xDF\xBF", u"\u07FF"},
        Utf8Case{"\xE0\xA0\x80", u"\u0800"}, Utf8Case{"\xEF\xBF\xBF", u"\uFFFF"},
        Utf8Case{"\xF0\x90\x80\x80", u"\U00010000"}, Utf8Case{"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        // Overlong forms of '/', of U+07FF and of U+FFFF, and C0/C1 leads.
        Utf8Case{"\xC0\xAF", u"\uFFFD\uFFFD"}, Utf8Case{"\xC1\xBF", u"\uFFFD\uFFFD"},
        Utf8Case{"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Surrogates, beyond U+10FFFF, leads that begin nothing.
        Utf8Case{"\xED\x9F\xBF", u"\uD7FF"}, Utf8Case{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"}, Utf8Case{"\xEE\x80\x80", u"\uE000"},
        Utf8Case{"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"\xFE\xFF", u"\uFFFD\uFFFD"},
        // Cut short by the end or by a byte that does not continue it.
        Utf8Case{"\xE2\x82", u"\uFFFD\uFFFD"}, Utf8Case{"\xE2\x82x", u"\uFFFD\uFFFDx"},
        Utf8Case{"\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"}, Utf8Case{"a\x80z", u"a\uFFFDz"},
        Utf8Case{"\xC3\xC3\xA9", u"\uFFFD\u00E9"}));

TEST(DecodeBytes, Utf8WithInvalidSequences) {
  EXPECT_EQ(DecodeBytes("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", Charset::Utf8, Windows1252()),
            u"\u00E9\u20AC\U0001F600");
  // A lone continuation byte, a truncated sequence, an overlong form, an encoded surrogate.
  EXPECT_EQ(DecodeBytes("a\x80z\xE2\x82", Charset::Utf8, Windows1252()), u"a\uFFFDz\uFFFD\uFFFD");
  EXPECT_EQ(DecodeBytes("\xC0\xAF\xED\xA0\x80", Charset::Utf8, Windows1252()).find(u'/'),
            std::u16string::npos);
}

TEST(Charset, MetaDeclaresUtf8) {
  EXPECT_EQ(DeclaredCharset("<html><head><meta charset=\"UTF-8\"></head>"), Charset::Utf8);
  EXPECT_EQ(DeclaredCharset("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
            Charset::Utf8);
  EXPECT_EQ(DeclaredCharset("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"),
            Charset::CodePage);
  EXPECT_EQ(DeclaredCharset("<p>charset=utf-8</p>"), Charset::CodePage);
  EXPECT_EQ(DeclaredCharset("<body><meta charset=utf-8>"), Charset::CodePage);
}

TEST(Charset, HelpFileIsUtf8OnlyByItsMarkOrItsMeta) {
  struct Case {
    const char* page;
    Charset expected;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF<p>caf\xC3\xA9</p>", Charset::Utf8},
      {"<meta charset=utf-8><p>caf\xC3\xA9</p>", Charset::Utf8},
      {"\xEF\xBB\xBF<meta charset=windows-1252>", Charset::Utf8},  // the mark wins
      {"<p>caf\xC3\xA9</p>", Charset::CodePage},             // UTF-8-looking bytes alone
      {"<p>caf\xE9</p>", Charset::CodePage},
      {" \xEF\xBB\xBF<p>x</p>", Charset::CodePage},  // a mark after the start is text
      {"\xEF\xBB<p>x</p>", Charset::CodePage},        // a cut mark
      {"", Charset::CodePage},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageCharset(c.page), c.expected) << c.page;
    EXPECT_EQ(Parse(c.page).charset, c.expected) << c.page;
  }
}

TEST(Charset, ParseDecodesTextAsDeclared) {
  auto text = [](const Document& doc) {
    for (const Node& node : doc.nodes) {
      if (node.tag == Tag::Text) return node.text;
    }
    return std::u16string();
  };
  EXPECT_EQ(text(Parse("<meta charset=utf-8><p>\xC3\xA9 &#x263A;")), u"\u00E9 \u263A");
  EXPECT_EQ(text(Parse("<p>\xC3\xA9")), u"\u00C3\u00A9");
  EXPECT_EQ(text(Parse("\xEF\xBB\xBF<p>\xC3\xA9")), u"\u00E9");
}

}  // namespace
}  // namespace gyrandel::html
