#include <gtest/gtest.h>

#include "html/tokenizer.h"

namespace gyrandel::html {
namespace {

// One line per token: T"text", <name a=v>, </name>, C"comment", D"doctype".
std::string Dump(std::string_view input) {
  Tokenizer tokenizer(input);
  Token t;
  std::string out;
  int guard = 0;
  while (tokenizer.Next(t) && ++guard < 1000) {
    switch (t.kind) {
      case Token::Kind::Text: out += "T\"" + std::string(t.text) + "\""; break;
      case Token::Kind::Comment: out += "C\"" + std::string(t.text) + "\""; break;
      case Token::Kind::Doctype: out += "D\"" + std::string(t.text) + "\""; break;
      case Token::Kind::EndTag: out += "</" + t.name + ">"; break;
      case Token::Kind::StartTag:
        out += "<" + t.name;
        for (auto& a : t.attributes) out += " " + a.name + "=" + std::string(a.value);
        out += t.selfClosing ? "/>" : ">";
        break;
    }
    out += "|";
  }
  return out;
}

struct TokenCase {
  const char* input;
  const char* tokens;
};

class Tokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokens, Sequence) { EXPECT_EQ(Dump(GetParam().input), GetParam().tokens) << GetParam().input; }

INSTANTIATE_TEST_SUITE_P(
    Table, Tokens,
    ::testing::Values(
        TokenCase{"<P Align=Center>Hi</P>", "<p align=Center>|T\"Hi\"|</p>|"},
        TokenCase{"<a href=\"x.htm\" name='n' checked>", "<a href=x.htm name=n checked=>|"},
        TokenCase{"<br/><hr />", "<br/>|<hr/>|"},
        TokenCase{"<!DOCTYPE html><!-- c --><?xml x?>", "D\"DOCTYPE html\"|C\" c \"|C\"xml x?\"|"},
        // A '<' that opens nothing is text.
        TokenCase{"a < b <3 x<", "T\"a < b <3 x<\"|"},
        // Unterminated things run to the end.
        TokenCase{"<!-- never closed", "C\" never closed\"|"},
        TokenCase{"<b", "<b>|"},
        // An unclosed tag ends where the next one begins.
        TokenCase{"<b <i>x", "<b>|<i>|T\"x\"|"},
        // A quote that never closes stops at the line's '>' instead of eating the page.
        TokenCase{"<a href=\"x.htm>link\n</a>", "<a href=x.htm>|T\"link\n\"|</a>|"},
        TokenCase{"<font size=+1 color=#FF0000>", "<font size=+1 color=#FF0000>|"},
        // Script and style content is raw text up to the end tag.
        TokenCase{"<script>if (a<b) x=\"</p>\";</script>y",
                  "<script>|T\"if (a<b) x=\"</p>\";\"|</script>|T\"y\"|"},
        TokenCase{"</>x</ b>", "C\"\"|T\"x\"|T\"</ b>\"|"}));

// Raw text (script, style, title, textarea) ends at its end tag in any letter case, and only there.
INSTANTIATE_TEST_SUITE_P(
    RawText, Tokens,
    ::testing::Values(
        TokenCase{"<script>a</SCRIPT>b", "<script>|T\"a\"|</script>|T\"b\"|"},
        TokenCase{"<SCRIPT>a</Script>b", "<script>|T\"a\"|</script>|T\"b\"|"},
        TokenCase{"<style>p{}</STYLE><p>", "<style>|T\"p{}\"|</style>|<p>|"},
        TokenCase{"<TITLE>T</tItLe>x", "<title>|T\"T\"|</title>|T\"x\"|"},
        TokenCase{"<textarea><b></TEXTAREA>", "<textarea>|T\"<b>\"|</textarea>|"},
        // Another end tag, or an unended one, is part of the raw text.
        TokenCase{"<script></b></scrip></script>", "<script>|T\"</b></scrip>\"|</script>|"},
        TokenCase{"<script>never ended", "<script>|T\"never ended\"|"},
        TokenCase{"<script/>x", "<script/>|T\"x\"|"}));

}  // namespace
}  // namespace gyrandel::html
