// The file's encodings as read: the code page, UTF-8 with its mark, UTF-16 in either byte order
// by its mark; and whether a file's text ends where a writer finished a line.
#include "settings/settings_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/fake_code_page.h"

namespace gyrandel {
namespace {

// The text as UTF-16 with its byte-order mark; ASCII and the BMP only, enough for these tests.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

TEST(DecodeSettingsFile, Utf16IsReadByItsMarkInEitherByteOrder) {
  const std::u16string text =
      u"#Gyrandel Settings From x\r\nclassnames=1\r\nclassname0=Caf\u00E9 \u76E3\u8996,X\r\n"
      u"excludeminimized=no\r\nseconds=12\r\n";
  fakes::Latin1CodePage latin1;
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    const LoadedSettings loaded = DecodeSettingsFile(Utf16(text, bigEndian), latin1);
    EXPECT_EQ(loaded.seconds, 12);
    EXPECT_FALSE(loaded.excludeMinimized);
    ASSERT_EQ(loaded.classes.size(), 1u);
    EXPECT_EQ(loaded.classes[0].caption, "Caf\xC3\xA9 \xE7\x9B\xA3\xE8\xA6\x96");
    EXPECT_TRUE(loaded.classes[0].checked);
  }
}

TEST(Utf8FromUtf16, SurrogatePairsAndBrokenUnits) {
  struct Case {
    std::string bytes;  // little endian, without a mark
    std::string expected;
  };
  const Case cases[] = {
      {std::string("A\0", 2), "A"},
      {std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},  // U+1F600
      {std::string("\x3D\xD8" "A\0", 4), "\xEF\xBF\xBD" "A"},     // a lone high surrogate
      {std::string("\x00\xDE", 2), "\xEF\xBF\xBD"},               // a lone low surrogate
      {std::string("A\0B", 3), "A\xEF\xBF\xBD"},                  // an odd last byte
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8FromUtf16(c.bytes, false), c.expected);
}

TEST(SettingsTextComplete, AFileEndingInTheMiddleOfALineIsNot) {
  struct Case {
    std::string bytes;
    bool complete;
  };
  const Case cases[] = {
      {"", true},
      {"seconds=4\r\n", true},
      {"seconds=4\n", true},
      {"seconds=1\r\nclassnames=1\r\nclassname0=TApplicat", false},
      {"\xEF\xBB\xBF" "seconds=4\r\n", true},
      {"\xEF\xBB\xBF" "secon", false},
      {Utf16(u"seconds=4\r\n", false), true},
      {Utf16(u"seconds=4\r\n", true), true},
      {Utf16(u"seconds=4", false), false},
      {Utf16(u"seconds=4\r\n", false).substr(0, 23), false},  // cut inside the last character
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsTextComplete(c.bytes), c.complete) << c.bytes;
}

}  // namespace
}  // namespace gyrandel
