#pragma once
// A window rule as the user types it: the texts of the "Window Rule" dialog's fields, read into a
// rule or refused with the field at fault and a message for the user, and a rule shown as texts
// (the dialog's fields and the columns of the rule list).
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/window_rules.h"

namespace gyrandel {

enum class RuleField { Program, WindowClass, Caption, Seconds, Mark, Show, Monitor };

struct RuleTexts {
  std::string program;
  std::string windowClass;
  std::string caption;
  std::string seconds;
  RuleMark mark = RuleMark::None;
  ShowAs show = ShowAs::AsItIs;
  std::string monitor{};

  friend bool operator==(const RuleTexts&, const RuleTexts&) = default;
};

struct RuleTextError {
  RuleField field;
  std::string message;

  friend bool operator==(const RuleTextError&, const RuleTextError&) = default;
};

// The rule the texts stand for (not remembered), or the first field that cannot be taken: a
// program holding '|' or a folder separator, a class holding '|', seconds other than empty or a
// whole number 1..3600 written in digits, a monitor other than empty or a number 1..999. Texts are taken as typed, blanks included.
std::variant<WindowRule, RuleTextError> ReadRuleTexts(const RuleTexts& texts);

// What is wrong with one field of the texts, as ReadRuleTexts would say it; nothing when that field
// can be taken (the other fields are not looked at).
std::optional<RuleTextError> FieldError(const RuleTexts& texts, RuleField field);

RuleTexts TextsOfRule(const WindowRule& rule);

// "" or the number; "", "Checked" or "Unchecked": the rule list's columns and the drop-down's
// items, in that order.
std::string SecondsText(const std::optional<int>& seconds);
std::string MarkText(RuleMark mark);
inline constexpr RuleMark kMarkChoices[] = {RuleMark::None, RuleMark::Checked,
                                            RuleMark::Unchecked};
// "As It Is", "Maximized", "Fill The Monitor": the "Show As" choice's items, in that order. The
// rule list's column leaves "As It Is" empty.
std::string ShowText(ShowAs show);
inline constexpr ShowAs kShowChoices[] = {ShowAs::AsItIs, ShowAs::Maximized, ShowAs::FillMonitor};
std::string MonitorText(const std::optional<MonitorNumber>& monitor);

// "Display Time..." on a window: the rule that matched it (index `matched`) becomes `edited`;
// with none matched (-1), `edited` goes to the top of the list, where it applies first.
void PutWindowRule(std::vector<WindowRule>& rules, int matched, WindowRule edited);

}  // namespace gyrandel
