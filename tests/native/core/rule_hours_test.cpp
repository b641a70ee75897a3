#include "core/rule_hours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/inventory.h"
#include "core/row_rules.h"

namespace gyrandel {
namespace {

WindowRule Rule(std::string caption, std::string hours) {
  WindowRule rule;
  rule.captionPattern = std::move(caption);
  rule.hours = std::move(hours);
  return rule;
}

WallClockTime At(int weekday, int hour, int minute = 0) {
  WallClockTime moment;
  moment.weekday = weekday;
  moment.hour = hour;
  moment.minute = minute;
  return moment;
}

TEST(RuleHours, AWindowTakesPartOnlyWithinItsRulesHours) {
  const std::vector<WindowRule> rules = {
      Rule("Breakfast*", "Mon-Fri 06:30-10:30"),
      Rule("Evening*", "* 18:00-01:00"),
      Rule("Broken*", "Tues 08:00-09:00"),  // cannot be read: ignored, always
      Rule("Lobby*", ""),
  };
  const RuleHours hours(rules);
  EXPECT_TRUE(hours.Any());
  const struct {
    int rule;
    WallClockTime moment;
    bool takesPart;
  } cases[] = {
      {0, At(0, 6, 30), true},  {0, At(4, 10, 29), true}, {0, At(0, 10, 30), false},
      {0, At(5, 8, 0), false},  {1, At(6, 23, 0), true},  {1, At(0, 0, 59), true},
      {1, At(0, 1, 0), false},  {1, At(2, 12, 0), false}, {2, At(0, 12, 0), true},
      {3, At(3, 3, 0), true},   {-1, At(3, 3, 0), true},  {4, At(3, 3, 0), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hours.TakesPart(c.rule, c.moment), c.takesPart)
        << c.rule << " " << c.moment.weekday << " " << c.moment.hour << ":" << c.moment.minute;
    const WindowRule* rule =
        c.rule >= 0 && c.rule < static_cast<int>(rules.size()) ? &rules[c.rule] : nullptr;
    EXPECT_EQ(TakesPart(rule, c.moment), c.takesPart) << c.rule;
  }
  EXPECT_FALSE(RuleHours({Rule("a", ""), Rule("b", "Tues 08:00-09:00")}).Any());
}

TEST(RuleHours, RowsFollowTheirWindowsRule) {
  RowRules rows([](WindowHandle) { return std::string(); }, nullptr);
  rows.SetRules({Rule("Breakfast*", "Mon-Fri 06:30-10:30"), Rule("*", "")});
  EXPECT_TRUE(rows.AnyHours());
  rows.Update({HandleText(10) + "\tMenu\tBreakfast menu", HandleText(20) + "\tMenu\tLunch menu"});
  EXPECT_TRUE(rows.TakesPart(10, At(0, 8, 0)));
  EXPECT_FALSE(rows.TakesPart(10, At(0, 11, 0)));
  EXPECT_TRUE(rows.TakesPart(20, At(0, 11, 0)));
  EXPECT_TRUE(rows.TakesPart(30, At(0, 11, 0)));  // not listed
  // The caption changed: the window's rule is the other one now.
  rows.Update({HandleText(10) + "\tMenu\tLunch menu"});
  EXPECT_TRUE(rows.TakesPart(10, At(0, 11, 0)));
  // Rules changed and not yet applied by an Update: no hours hold the window back.
  rows.Update({HandleText(10) + "\tMenu\tBreakfast menu"});
  rows.SetRules({Rule("*", ""), Rule("Breakfast*", "Sat 06:30-10:30")});
  EXPECT_TRUE(rows.AnyHours());
  EXPECT_TRUE(rows.TakesPart(10, At(0, 11, 0)));
  rows.SetRules({});
  EXPECT_FALSE(rows.AnyHours());
}

}  // namespace
}  // namespace gyrandel
