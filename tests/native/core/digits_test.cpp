// The one reader of plain decimal numbers, and the handle reader over it.
#include "core/digits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/window_system.h"

namespace gyrandel {
namespace {

TEST(ParseDigits, DigitsAloneUpToTheMaximum) {
  struct Case {
    std::string text;
    std::uint32_t maximum;
    std::optional<std::uint32_t> value;
  };
  const Case cases[] = {
      {"0", 10, 0},
      {"007", 10, 7},
      {"3600", 3600, 3600},
      {"3601", 3600, std::nullopt},
      {"4294967295", 0xFFFFFFFFu, 0xFFFFFFFFu},
      {"4294967296", 0xFFFFFFFFu, std::nullopt},
      // Far past 64 bits: reading stops at the maximum, nothing wraps round to a small value.
      {"18446744073709551617", 0xFFFFFFFFu, std::nullopt},
      {"", 10, std::nullopt},
      {"+1", 10, std::nullopt},
      {"-1", 10, std::nullopt},
      {" 1", 10, std::nullopt},
      {"1 ", 10, std::nullopt},
      {"1a", 10, std::nullopt},
      {"\xD9\xA1", 10, std::nullopt},  // an Arabic-Indic digit is no ASCII digit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDigits(c.text, c.maximum), c.value) << '"' << c.text << "\" max " << c.maximum;
  }
}

TEST(WindowHandleOfText, ReadsWhatHandleTextWrites) {
  for (const WindowHandle handle : {0u, 1u, 65538u, 0xFFFFFFFFu})
    EXPECT_EQ(WindowHandleOfText(HandleText(handle)), handle);
  EXPECT_EQ(WindowHandleOfText(""), std::nullopt);
  EXPECT_EQ(WindowHandleOfText("0x10"), std::nullopt);
  EXPECT_EQ(WindowHandleOfText("00000000001"), std::nullopt);  // longer than any handle's text
}

}  // namespace
}  // namespace gyrandel
