#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace gyrandel {

void PrintTo(const ExcludedClass& c, std::ostream* out) {
  *out << "{\"" << c.caption << "\"" << (c.checked ? ", checked}" : "}");
}

namespace {

using Classes = std::vector<ExcludedClass>;

TEST(SettingsText, WritesTheDefaultExampleAndReadsItBack) {
  const SettingsValues values{{{"TApplication", false}, {"THintWindow", true}}, true, "4"};
  const std::string text = BuildSettingsText(values, "22/12/2026 03:04:05");
  EXPECT_EQ(text,
            "#Gyrandel Settings From 22/12/2026 03:04:05\r\n"
            "classnames=2\r\n"
            "classname0=TApplication\r\n"
            "classname1=THintWindow,X\r\n"
            "excludeminimized=yes\r\n"
            "seconds=4\r\n");

  const LoadedSettings loaded = ParseSettingsText(text);
  EXPECT_EQ(loaded.classes, values.classes);
  EXPECT_TRUE(loaded.excludeMinimized);
  EXPECT_EQ(loaded.seconds, 4);
}

TEST(SettingsText, WritesWhatTheUserHasAsItStands) {
  const SettingsValues values{{{"a,b", true}, {"", false}}, false, ""};
  EXPECT_EQ(BuildSettingsText(values, "t"),
            "#Gyrandel Settings From t\r\n"
            "classnames=2\r\n"
            "classname0=a,b,X\r\n"
            "classname1=\r\n"
            "excludeminimized=no\r\n"
            "seconds=\r\n");

  // Read back, the comma cuts the caption and what follows it is not exactly "X".
  const LoadedSettings loaded = ParseSettingsText(BuildSettingsText(values, "t"));
  EXPECT_EQ(loaded.classes, (Classes{{"a", false}, {"", false}}));
  EXPECT_FALSE(loaded.excludeMinimized);
  EXPECT_EQ(loaded.seconds, kSecondsWhenNotStored);
}

TEST(SettingsText, KeysIgnoreCaseAndTheOptionValueDoesNot) {
  const struct {
    std::string_view text;
    bool excludeMinimized;
  } cases[] = {
      {"excludeminimized=yes", true},
      {"EXCLUDEMINIMIZED=yes", true},
      {"ExcludeMinimized=yes", true},
      {"excludeminimized=YES", false},
      {"excludeminimized=Yes", false},
      {"excludeminimized=yes ", false},
      {"excludeminimized= yes", false},
      {"excludeminimized=no", false},
      {"excludeminimized=", false},
      {"", false},
      {"seconds=4", false},
      {" excludeminimized=yes", false},
      {"excludeminimized =yes", false},
      {"#excludeminimized=yes", false},
      // The first line with the key decides, also when a later one says otherwise.
      {"excludeminimized=no\r\nexcludeminimized=yes", false},
      {"EXCLUDEMINIMIZED=yes\r\nexcludeminimized=no", true},
      // A line without "=" is never matched, whatever it holds.
      {"excludeminimized\r\nexcludeminimized=yes", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSettingsText(c.text).excludeMinimized, c.excludeMinimized)
        << "text '" << c.text << "'";
  }
}

TEST(SettingsText, SecondsFallBackToFiveWhenNotAWholeNumber) {
  const struct {
    std::string_view text;
    int seconds;
  } cases[] = {
      {"seconds=30", 30},
      {"seconds=4", 4},
      {"SECONDS=7", 7},
      {"seconds=", 5},
      {"", 5},
      {"seconds=abc", 5},
      {"seconds= 7", 5},
      {"seconds=7 ", 5},
      {"seconds=$10", 5},
      {"seconds=0", 0},
      {"seconds=-3", -3},
      {"seconds=007", 7},
      {"seconds==7", 5},
      {"seconds=7=", 5},
      {"seconds=1\r\nseconds=2", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSettingsText(c.text).seconds, c.seconds) << "text '" << c.text << "'";
  }
}

TEST(ParseDecimalInteger, SignAndDigitsWithinThirtyTwoBits) {
  const struct {
    std::string_view text;
    std::optional<int> value;
  } cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+12", 12},
      {"-12", -12},
      {"0012", 12},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"1-", std::nullopt},
      {"$1F", std::nullopt},
      {"0x1F", std::nullopt},
      {"1.5", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {std::string_view("1\0", 2), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDecimalInteger(c.text), c.value) << "text '" << c.text << "'";
  }
}

TEST(SettingsText, ClassEntriesSplitAtTheFirstComma) {
  const struct {
    std::string_view text;
    Classes classes;
  } cases[] = {
      {"classnames=1\r\nclassname0=TEdit,X", {{"TEdit", true}}},
      {"classnames=1\r\nclassname0=TEdit", {{"TEdit", false}}},
      {"classnames=1\r\nclassname0=TEdit,x", {{"TEdit", false}}},
      {"classnames=1\r\nclassname0=TEdit,X ", {{"TEdit", false}}},
      {"classnames=1\r\nclassname0=TEdit,", {{"TEdit", false}}},
      {"classnames=1\r\nclassname0=A,B,X", {{"A", false}}},
      {"classnames=1\r\nclassname0=A,X,X", {{"A", false}}},
      {"classnames=1\r\nclassname0=,X", {{"", true}}},
      {"classnames=1\r\nclassname0=a=b,X", {{"a=b", true}}},
      {"classnames=1\r\nCLASSNAME0=TEdit,X", {{"TEdit", true}}},
      // Read by key: order in the file does not matter, leading zeros make another key.
      {"classname1=B\r\nclassname0=A,X\r\nclassnames=2", {{"A", true}, {"B", false}}},
      {"classnames=1\r\nclassname00=A,X", {{"", false}}},
      // Missing lines give empty, unchecked entries.
      {"classnames=3\r\nclassname0=TEdit,X", {{"TEdit", true}, {"", false}, {"", false}}},
      // Without a usable count there are no entries, whatever lines follow.
      {"classname0=TEdit,X", {}},
      {"classnames=\r\nclassname0=TEdit,X", {}},
      {"classnames=two\r\nclassname0=TEdit,X", {}},
      {"classnames=-1\r\nclassname0=TEdit,X", {}},
      {"classnames=0\r\nclassname0=TEdit,X", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSettingsText(c.text).classes, c.classes) << "text '" << c.text << "'";
  }
}

TEST(SettingsText, CrAndLfAndCrLfEndingsAllRead) {
  const std::string_view lines[] = {"#comment",     "classnames=2",         "classname0=A,X",
                                    "classname1=B", "excludeminimized=yes", "seconds=9"};
  for (const std::string_view ending : {"\r\n", "\n", "\r"}) {
    for (const bool endsLastLine : {true, false}) {
      std::string text;
      for (const std::string_view line : lines) {
        if (!text.empty()) text += ending;
        text += line;
      }
      if (endsLastLine) text += ending;
      const LoadedSettings loaded = ParseSettingsText(text);
      EXPECT_EQ(loaded.classes, (Classes{{"A", true}, {"B", false}})) << "text '" << text << "'";
      EXPECT_TRUE(loaded.excludeMinimized) << "text '" << text << "'";
      EXPECT_EQ(loaded.seconds, 9) << "text '" << text << "'";
    }
  }
}

TEST(SplitSettingsLines, EachEndingEndsOneLine) {
  using Lines = std::vector<std::string_view>;
  const struct {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\n", {"a", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitSettingsLines(c.text), c.lines) << "text '" << c.text << "'";
  }
}

std::string ManyClasses(int count, int linesPresent) {
  std::string text = "classnames=" + std::to_string(count) + "\r\n";
  for (int i = 0; i < linesPresent; ++i) {
    text +=
        "classname" + std::to_string(i) + "=C" + std::to_string(i) + (i % 2 ? ",X" : "") + "\r\n";
  }
  return text;
}

TEST(SettingsText, ClassCountIsBounded) {
  const struct {
    std::string count;
    std::size_t entries;
  } cases[] = {
      {"4095", 4095},
      {std::to_string(kMaxExcludedClasses), kMaxExcludedClasses},
      {std::to_string(kMaxExcludedClasses + 1), kMaxExcludedClasses},
      {"2147483647", kMaxExcludedClasses},
  };
  for (const auto& c : cases) {
    const LoadedSettings loaded = ParseSettingsText("classnames=" + c.count + "\r\nclassname0=A,X");
    ASSERT_EQ(loaded.classes.size(), c.entries) << "classnames=" << c.count;
    EXPECT_EQ(loaded.classes.front(), (ExcludedClass{"A", true}));
    EXPECT_EQ(loaded.classes.back(), ExcludedClass{});
  }
}

TEST(SettingsText, EveryStoredEntryUpToTheBoundIsReadInOrder) {
  const int present = kMaxExcludedClasses + 100;
  const LoadedSettings loaded = ParseSettingsText(ManyClasses(present, present));
  ASSERT_EQ(loaded.classes.size(), static_cast<std::size_t>(kMaxExcludedClasses));
  for (int i = 0; i < kMaxExcludedClasses; ++i) {
    const ExcludedClass expected{"C" + std::to_string(i), i % 2 == 1};
    ASSERT_EQ(loaded.classes[static_cast<std::size_t>(i)], expected) << "entry " << i;
  }
}

// "Keep A Log": written only when on, read back only from exactly "yes".
TEST(SettingsText, KeepALogIsOneLineWhenOn) {
  SettingsValues values{{}, true, "4"};
  const std::string without = BuildSettingsText(values, "t");
  EXPECT_EQ(without.find("log="), std::string::npos);
  values.keepLog = true;
  const std::string with = BuildSettingsText(values, "t");
  EXPECT_EQ(with, without + "log=yes\r\n");
  EXPECT_TRUE(ParseSettingsText(with).keepLog);

  const struct {
    std::string_view text;
    bool keepLog;
  } cases[] = {
      {"log=yes", true}, {"LOG=yes", true}, {"log=YES", false}, {"log=no", false},
      {"log=", false},   {"log=1", false},  {"", false},        {"logs=yes", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSettingsText(c.text).keepLog, c.keepLog) << c.text;
}

}  // namespace
}  // namespace gyrandel
