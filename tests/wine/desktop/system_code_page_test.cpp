// The settings file's text codec over the system code page: what fits comes back exact, what
// does not is flagged, and no look-alike passes for the real character.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "desktop/system_code_page.h"

namespace gyrandel {
namespace {

// The test prefix runs with Windows-1252, the code page of most Western installations.
class SystemCodePageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(GetACP(), 1252u) << "the cases below are for Windows-1252"; }
  SystemCodePage codec;
};

TEST_F(SystemCodePageTest, TextThatFitsRoundTripsExactly) {
  struct Case {
    std::string utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"Notepad", "Notepad"},
      {"Caf\xC3\xA9 \xE2\x80\x94 \xE2\x82\xAC", "Caf\xE9 \x97 \x80"},  // é, em dash, euro
  };
  for (const Case& c : cases) {
    const CodePageText text = codec.ToCodePage(c.utf8);
    EXPECT_TRUE(text.exact) << c.utf8;
    EXPECT_EQ(text.bytes, c.bytes) << c.utf8;
    EXPECT_EQ(codec.FromCodePage(c.bytes), c.utf8);
  }
}

TEST_F(SystemCodePageTest, TextThatDoesNotFitIsFlagged) {
  const std::string cases[] = {
      "\xE7\x9B\xA3\xE8\xA6\x96",  // CJK
      "\xC4\x8C",                  // C with caron: a best-fit mapping would make it C
      "\xE2\x9C\x93",              // check mark
      "\xFF\xFE",                  // not UTF-8 at all
  };
  for (const std::string& utf8 : cases) {
    EXPECT_FALSE(codec.ToCodePage(utf8).exact) << utf8;
  }
}

}  // namespace
}  // namespace gyrandel
