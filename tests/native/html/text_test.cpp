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
        // 128..159 are read as Windows-1252.
        EntityCase{"&#150;&#147;", u"\u2013\u201C"},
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
