// The one UTF-8/UTF-16 conversion, with text no code page holds.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/wide_text.h"

namespace gyrandel::toolkit {
namespace {

// The pair every W call of the program goes through.
TEST(WideText, Utf8AndWideRoundTripBeyondAnyCodePage) {
  struct Case {
    std::string utf8;
    std::wstring wide;
  };
  const Case cases[] = {
      {"", L""},
      {"Notepad", L"Notepad"},
      {"\xC3\x9C" "berwachung \xE2\x80\x94 \xE7\x9B\xA3\xE8\xA6\x96 \xE2\x9C\x93 Caf\xC3\xA9",
       L"\u00DCberwachung \u2014 \u76E3\u8996 \u2713 Caf\u00E9"},
      {"\xF0\x9F\x98\x80 a", L"\xD83D\xDE00 a"},  // beyond the BMP: a surrogate pair
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},  // an embedded NUL is kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WideFromUtf8(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(Utf8FromWide(c.wide), c.utf8) << c.utf8;
  }
}

TEST(WideText, InvalidUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(WideFromUtf8("a\xFF" "b"), L"a\uFFFD" L"b");
  // A cut sequence: one replacement character or one per byte, as the system counts it.
  const std::wstring cut = WideFromUtf8("\xE7\x9B");
  EXPECT_FALSE(cut.empty());
  EXPECT_EQ(cut.find_first_not_of(L'\uFFFD'), std::wstring::npos);
  // A lone surrogate cannot be UTF-8: it comes out as the replacement character.
  EXPECT_EQ(Utf8FromWide(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace gyrandel::toolkit
