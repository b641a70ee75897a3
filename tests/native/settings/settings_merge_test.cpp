// A dialog's edit on top of a reload that came while it was open: only what the user changed.
#include "settings/settings_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/window_rule_print.h"

namespace gyrandel {
namespace {

WindowRule Rule(std::string caption, std::optional<int> seconds = std::nullopt) {
  WindowRule rule;
  rule.captionPattern = std::move(caption);
  rule.seconds = seconds;
  return rule;
}

using Rules = std::vector<WindowRule>;

TEST(MergeRuleEdits, WithoutAReloadTheEditIsTakenAsItIs) {
  const Rules shown{Rule("A"), Rule("B")};
  const Rules edited{Rule("B"), Rule("A", 5), Rule("C")};
  EXPECT_EQ(MergeRuleEdits(shown, edited, shown), edited);
}

TEST(MergeRuleEdits, OnlyTheUsersChangesGoOnTopOfTheReload) {
  const Rules shown{Rule("Kiosk Feed*"), Rule("Helper A")};
  // The administrator's file meanwhile: two new rules, one old one gone.
  const Rules reloaded{Rule("New 1"), Rule("Kiosk Feed*"), Rule("New 2")};
  struct Case {
    const char* what;
    Rules edited;
    Rules expected;
  };
  const Case cases[] = {
      {"nothing changed", shown, reloaded},
      {"a rule added after one still there",
       {Rule("Kiosk Feed*"), Rule("Helper B"), Rule("Helper A")},
       {Rule("New 1"), Rule("Kiosk Feed*"), Rule("Helper B"), Rule("New 2")}},
      {"a rule edited, found by its content",
       {Rule("Kiosk Feed*", 20), Rule("Helper A")},
       {Rule("New 1"), Rule("Kiosk Feed*", 20), Rule("New 2")}},
      {"a rule removed", {Rule("Helper A")}, {Rule("New 1"), Rule("New 2")}},
      {"a rule added first", {Rule("Top"), Rule("Kiosk Feed*"), Rule("Helper A")},
       {Rule("Top"), Rule("New 1"), Rule("Kiosk Feed*"), Rule("New 2")}},
      {"an edit of a rule the reload removed goes in after the rule before it",
       {Rule("Kiosk Feed*"), Rule("Helper A", 3)},
       {Rule("New 1"), Rule("Kiosk Feed*"), Rule("Helper A", 3), Rule("New 2")}},
      {"an edit and an addition together",
       {Rule("Kiosk Feed*", 9), Rule("Helper A"), Rule("Helper C")},
       {Rule("New 1"), Rule("Kiosk Feed*", 9), Rule("Helper C"), Rule("New 2")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MergeRuleEdits(shown, c.edited, reloaded), c.expected);
  }
}

TEST(MergeRuleEdits, EqualRulesCountOneByOne) {
  const Rules shown{Rule("A"), Rule("A")};
  const Rules edited{Rule("A")};
  EXPECT_EQ(MergeRuleEdits(shown, edited, {Rule("A"), Rule("A"), Rule("B")}),
            (Rules{Rule("A"), Rule("B")}));
}

TEST(MergedEdit, TheUsersValueOnlyWhenTheUserChangedIt) {
  EXPECT_EQ(MergedEdit(false, false, true), true) << "unchanged: the reload's value";
  EXPECT_EQ(MergedEdit(false, true, false), true) << "changed: the user's value";
  EXPECT_EQ(MergedEdit(30, 60, 45), 60);
  EXPECT_EQ(MergedEdit(30, 30, 45), 45);
}

TEST(PutEditedRule, TheEditedRuleIsFoundByContentNotPosition) {
  // The reload put a rule above the one the dialog showed.
  Rules current{Rule("Kiosk Feed*"), Rule("Helper A")};
  PutEditedRule(current, Rule("Helper A"), Rule("Helper A", 8));
  EXPECT_EQ(current, (Rules{Rule("Kiosk Feed*"), Rule("Helper A", 8)}));
  PutEditedRule(current, Rule("Gone"), Rule("Gone", 4));
  EXPECT_EQ(current, (Rules{Rule("Gone", 4), Rule("Kiosk Feed*"), Rule("Helper A", 8)}));
  PutEditedRule(current, std::nullopt, Rule("New", 2));
  EXPECT_EQ(current.front(), Rule("New", 2));
}

}  // namespace
}  // namespace gyrandel
