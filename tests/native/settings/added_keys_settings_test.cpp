// The keys of the opening hours, of rules that place their window, and of the options that had
// none: written only when they say something, read strictly, old files unchanged.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_text.h"
#include "tests/fakes/window_rule_print.h"

namespace gyrandel {
namespace {

constexpr std::string_view kHead =
    "#Gyrandel Settings From t\r\n"
    "classnames=0\r\n"
    "excludeminimized=yes\r\n"
    "seconds=4\r\n";

SettingsValues Values() { return SettingsValues{{}, true, "4"}; }

WindowRule Rule(std::string program, std::string hours = "",
                ShowAs show = ShowAs::AsItIs, std::optional<int> monitor = std::nullopt) {
  WindowRule rule;
  rule.program = std::move(program);
  rule.hours = std::move(hours);
  rule.show = show;
  rule.monitor = monitor;
  return rule;
}

TEST(AddedKeys, TheOptionsAreWrittenLastOnlyWhenTheyDifferAndReadBack) {
  const struct {
    bool includeNewWindows;
    bool perMonitor;
    std::string hours;
    std::string tail;
  } cases[] = {
      {true, false, "", ""},
      {false, false, "", "includenewwindows=no\r\n"},
      {true, true, "", "permonitor=yes\r\n"},
      {true, false, "Mon-Fri 07:30-18:00; Sat 09:00-13:00",
       "hours=Mon-Fri 07:30-18:00; Sat 09:00-13:00\r\n"},
      {false, true, "* 08:00-20:00",
       "includenewwindows=no\r\npermonitor=yes\r\nhours=* 08:00-20:00\r\n"},
      // Blank hours are no hours; hours that are written as typed, malformed ones too.
      {true, false, " \t ", ""},
      {true, false, "Tues 08:00-09:00", "hours=Tues 08:00-09:00\r\n"},
  };
  for (const auto& c : cases) {
    SettingsValues values = Values();
    values.includeNewWindows = c.includeNewWindows;
    values.perMonitor = c.perMonitor;
    values.hours = c.hours;
    const std::string text = BuildSettingsText(values, "t");
    EXPECT_EQ(text, std::string(kHead) + c.tail);
    const LoadedSettings loaded = ParseSettingsText(text);
    EXPECT_EQ(loaded.includeNewWindows, c.includeNewWindows) << c.tail;
    EXPECT_EQ(loaded.perMonitor, c.perMonitor) << c.tail;
    EXPECT_EQ(loaded.hours, c.tail.empty() ? "" : c.hours) << c.tail;
  }
  // A line break could start a line of its own: such hours are not written.
  SettingsValues values = Values();
  values.hours = "Mon 08:00-09:00\r\nseconds=1";
  EXPECT_EQ(BuildSettingsText(values, "t"), kHead);
}

TEST(AddedKeys, TheOptionsAreReadStrictly) {
  const struct {
    std::string_view line;
    bool includeNewWindows;
    bool perMonitor;
  } cases[] = {
      {"includenewwindows=no", false, false},  {"INCLUDENEWWINDOWS=no", false, false},
      {"includenewwindows=NO", true, false},   {"includenewwindows=no ", true, false},
      {"includenewwindows=yes", true, false},  {"includenewwindows=", true, false},
      {"permonitor=yes", true, true},          {"PerMonitor=yes", true, true},
      {"permonitor=YES", true, false},         {"permonitor=1", true, false},
      {"permonitor=", true, false},
  };
  for (const auto& c : cases) {
    const LoadedSettings loaded = ParseSettingsText(std::string(kHead) + std::string(c.line));
    EXPECT_EQ(loaded.includeNewWindows, c.includeNewWindows) << c.line;
    EXPECT_EQ(loaded.perMonitor, c.perMonitor) << c.line;
  }
  const LoadedSettings old = ParseSettingsText(kHead);
  EXPECT_TRUE(old.includeNewWindows);
  EXPECT_FALSE(old.perMonitor);
}

TEST(AddedKeys, MalformedHoursAreIgnoredWithTheirReasonAndKeptAsTheyAre) {
  const struct {
    std::string_view line;
    std::string_view hours;
    std::string_view ignored;
  } cases[] = {
      {"", "", ""},
      {"hours=", "", ""},
      {"hours=Mon-Fri 07:30-18:00", "Mon-Fri 07:30-18:00", ""},
      {"HOURS=sat 09:00-13:00", "sat 09:00-13:00", ""},
      {"hours=Mon-Fri 7:30-18:00", "Mon-Fri 7:30-18:00",
       "\"7:30\" is not a time: use HH:MM or HH:MM:SS, 00:00 to 24:00"},
      {"hours=always", "always",
       "\"always\" is not a day: use Mon, Tue, Wed, Thu, Fri, Sat, Sun or *"},
  };
  for (const auto& c : cases) {
    const LoadedSettings loaded = ParseSettingsText(std::string(kHead) + std::string(c.line));
    EXPECT_EQ(loaded.hours, c.hours) << c.line;
    EXPECT_EQ(loaded.hoursIgnored, c.ignored) << c.line;
  }
}

TEST(AddedKeys, ARulesKeysStandBesideItsLineAndFollowItWhenRulesAreRenumbered) {
  SettingsValues values = Values();
  values.rules = {
      Rule("a.exe", "Mon-Fri 07:30-11:00", ShowAs::Maximized, 2),
      Rule("bad|name.exe", "Sat 09:00-13:00", ShowAs::FillMonitor, 3),  // cannot be written
      Rule("c.exe", "", ShowAs::FillMonitor),
      Rule("d.exe", "", ShowAs::AsItIs, 1),
      Rule("e.exe", "* 18:00-02:00"),
      Rule("f.exe"),
  };
  values.rules[4].remembered = true;
  const std::string text = BuildSettingsText(values, "t");
  EXPECT_EQ(text, std::string(kHead) +
                      "rules=5\r\n"
                      "rule0=||a.exe||\r\n"
                      "rule0.hours=Mon-Fri 07:30-11:00\r\n"
                      "rule0.show=maximized\r\n"
                      "rule0.monitor=2\r\n"
                      "rule1=||c.exe||\r\n"
                      "rule1.show=fill\r\n"
                      "rule2=||d.exe||\r\n"
                      "rule2.monitor=1\r\n"
                      "rule3=||e.exe||\r\n"
                      "rule3.hours=* 18:00-02:00\r\n"
                      "rule4=||f.exe||\r\n"
                      "rememberedrules=3\r\n");
  std::vector<WindowRule> expected = values.rules;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(ParseSettingsText(text).rules, expected);
}

TEST(AddedKeys, ARulesKeysAreReadStrictlyAndOnlyForARuleThatWasRead) {
  const LoadedSettings loaded = ParseSettingsText(
      "rules=4\r\n"
      "rule0=garbage\r\n"
      "rule0.hours=Mon 08:00-09:00\r\n"
      "rule0.show=fill\r\n"
      "rule1=||b.exe||\r\n"
      "RULE1.HOURS=Tues 08:00-09:00\r\n"
      "rule1.show=MAXIMIZED\r\n"
      "rule1.monitor=0\r\n"
      "rule2=||c.exe||\r\n"
      "rule2.show=fill \r\n"
      "rule2.monitor=+2\r\n"
      "rule3=||d.exe||\r\n"
      "rule3.show=maximized\r\n"
      "rule3.monitor=007\r\n"
      "rule4=||e.exe||\r\n"
      "rule4.monitor=4\r\n");
  EXPECT_EQ(loaded.rules, (std::vector<WindowRule>{
                              // Hours that cannot be read stay as written.
                              Rule("b.exe", "Tues 08:00-09:00"),
                              Rule("c.exe"),
                              Rule("d.exe", "", ShowAs::Maximized, 7),
                          }));
  const struct {
    std::string_view monitor;
    std::optional<int> read;
  } monitors[] = {{"1", 1},   {"999", 999},       {"1000", std::nullopt}, {"0", std::nullopt},
                  {"-1", std::nullopt}, {" 3", std::nullopt}, {"3 ", std::nullopt},
                  {"two", std::nullopt}, {"99999999999", std::nullopt}};
  for (const auto& m : monitors) {
    const LoadedSettings one = ParseSettingsText("rules=1\r\nrule0=||||\r\nrule0.monitor=" +
                                                 std::string(m.monitor));
    ASSERT_EQ(one.rules.size(), 1u);
    EXPECT_EQ(one.rules[0].monitor, m.read) << m.monitor;
  }
  // Out of range, a rule's monitor is not written.
  SettingsValues values = Values();
  values.rules = {Rule("a.exe", "", ShowAs::AsItIs, 0), Rule("b.exe", "", ShowAs::AsItIs, 1000),
                  Rule("c.exe", "Mon 08:00\n-09:00")};
  EXPECT_EQ(
      BuildSettingsText(values, "t"),
      std::string(kHead) + "rules=3\r\nrule0=||a.exe||\r\nrule1=||b.exe||\r\nrule2=||c.exe||\r\n");
}

TEST(AddedKeys, AFileOfTodayLoadsAndSavesByteForByte) {
  constexpr std::string_view kToday =
      "#Gyrandel Settings From t\r\n"
      "classnames=2\r\n"
      "classname0=TApplication\r\n"
      "classname1=THintWindow,X\r\n"
      "excludeminimized=no\r\n"
      "seconds=12\r\n"
      "rules=2\r\n"
      "rule0=60||chrome.exe|Chrome_WidgetWin_1|Traffic*\r\n"
      "rule1=|N|notepad.exe||*\r\n"
      "rememberedrules=1\r\n"
      "remembermarks=yes\r\n"
      "log=yes\r\n"
      "pauseonuse=30\r\n"
      "keepdisplayon=yes\r\n";
  const LoadedSettings loaded = ParseSettingsText(kToday);
  SettingsValues values;
  values.classes = loaded.classes;
  values.excludeMinimized = loaded.excludeMinimized;
  values.secondsText = std::to_string(loaded.seconds);
  values.rules = loaded.rules;
  values.rememberMarks = loaded.rememberMarks;
  values.keepLog = loaded.keepLog;
  values.pauseOnUseSeconds = loaded.pauseOnUseSeconds;
  values.keepDisplayOn = loaded.keepDisplayOn;
  values.includeNewWindows = loaded.includeNewWindows;
  values.perMonitor = loaded.perMonitor;
  values.hours = loaded.hours;
  EXPECT_EQ(BuildSettingsText(values, "t"), kToday);
}

}  // namespace
}  // namespace gyrandel
