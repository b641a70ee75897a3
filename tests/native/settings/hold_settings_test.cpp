// "pauseonuse" and "keepdisplayon": written only when on, read strictly, old files unchanged.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "settings/settings_text.h"

namespace gyrandel {
namespace {

constexpr std::string_view kHead =
    "#Gyrandel Settings From t\r\n"
    "classnames=0\r\n"
    "excludeminimized=yes\r\n"
    "seconds=4\r\n";

SettingsValues Values(int pauseOnUseSeconds, bool keepDisplayOn) {
  SettingsValues values{{}, true, "4"};
  values.pauseOnUseSeconds = pauseOnUseSeconds;
  values.keepDisplayOn = keepDisplayOn;
  return values;
}

TEST(HoldSettings, WrittenAfterTheOtherLinesOnlyWhenOnAndReadBack) {
  const struct {
    int pauseOnUse;
    bool keepDisplayOn;
    std::string tail;
  } cases[] = {
      {0, false, ""},
      {30, false, "pauseonuse=30\r\n"},
      {1, true, "pauseonuse=1\r\nkeepdisplayon=yes\r\n"},
      {3600, false, "pauseonuse=3600\r\n"},
      {0, true, "keepdisplayon=yes\r\n"},
  };
  for (const auto& c : cases) {
    const std::string text = BuildSettingsText(Values(c.pauseOnUse, c.keepDisplayOn), "t");
    EXPECT_EQ(text, std::string(kHead) + c.tail);
    const LoadedSettings loaded = ParseSettingsText(text);
    EXPECT_EQ(loaded.pauseOnUseSeconds, c.pauseOnUse) << c.tail;
    EXPECT_EQ(loaded.keepDisplayOn, c.keepDisplayOn) << c.tail;
  }
}

TEST(HoldSettings, AnythingButOneToThirtySixHundredSecondsIsOff) {
  const struct {
    std::string_view line;
    int seconds;
  } cases[] = {
      {"pauseonuse=2", 2},       {"PAUSEONUSE=45", 45},  {"pauseonuse=3600", 3600},
      {"pauseonuse=0", 0},       {"pauseonuse=3601", 0}, {"pauseonuse=-5", 0},
      {"pauseonuse=+5", 0},      {"pauseonuse= 5", 0},   {"pauseonuse=5 ", 0},
      {"pauseonuse=yes", 0},     {"pauseonuse=", 0},     {"pauseonuse=99999999999", 0},
      {"pauseonuse=0010", 10},
  };
  for (const auto& c : cases) {
    const LoadedSettings loaded = ParseSettingsText(std::string(kHead) + std::string(c.line));
    EXPECT_EQ(loaded.pauseOnUseSeconds, c.seconds) << c.line;
  }
  EXPECT_EQ(ParseSettingsText(kHead).pauseOnUseSeconds, 0);
  // Out of range is never written either.
  EXPECT_EQ(BuildSettingsText(Values(3601, false), "t"), kHead);
  EXPECT_EQ(BuildSettingsText(Values(-1, false), "t"), kHead);
}

TEST(HoldSettings, KeepDisplayOnOnlyForExactlyYes) {
  const struct {
    std::string_view line;
    bool on;
  } cases[] = {{"keepdisplayon=yes", true}, {"keepdisplayon=YES", false},
               {"keepdisplayon=no", false}, {"keepdisplayon=1", false},
               {"keepdisplayon=", false}};
  for (const auto& c : cases) {
    const LoadedSettings loaded = ParseSettingsText(std::string(kHead) + std::string(c.line));
    EXPECT_EQ(loaded.keepDisplayOn, c.on) << c.line;
  }
  EXPECT_FALSE(ParseSettingsText(kHead).keepDisplayOn);
}

}  // namespace
}  // namespace gyrandel
