#include "core/rule_texts.h"

#include <utility>

#include "core/digits.h"

namespace gyrandel {

namespace {

// Digits only: no sign, no blanks. Reading stops past four digits, beyond the largest value.
std::optional<int> RuleSecondsOf(std::string_view text) {
  if (text.size() > 4) return std::nullopt;
  const std::optional<std::uint32_t> value = ParseDigits(text, kMaxRuleSeconds);
  if (!value || !IsValidRuleSeconds(static_cast<int>(*value))) return std::nullopt;
  return static_cast<int>(*value);
}

// As the seconds: digits only, 1..999.
std::optional<MonitorNumber> RuleMonitorOf(std::string_view text) {
  if (text.size() > 3) return std::nullopt;
  const std::optional<std::uint32_t> value = ParseDigits(text, kMaxRuleMonitor);
  if (!value || !IsValidRuleMonitor(static_cast<int>(*value))) return std::nullopt;
  return static_cast<MonitorNumber>(*value);
}

}  // namespace

std::optional<RuleTextError> FieldError(const RuleTexts& texts, RuleField field) {
  switch (field) {
    case RuleField::Program:
      if (texts.program.find_first_of("|\\/") != std::string::npos)
        return RuleTextError{RuleField::Program, "A program is a file name only: no \\, / or |."};
      break;
    case RuleField::WindowClass:
      if (texts.windowClass.find('|') != std::string::npos)
        return RuleTextError{RuleField::WindowClass, "A window class cannot contain |."};
      break;
    case RuleField::Seconds:
      if (!texts.seconds.empty() && !RuleSecondsOf(texts.seconds)) {
        return RuleTextError{RuleField::Seconds,
                             "Seconds must be a whole number from 1 to 3600, or empty."};
      }
      break;
    case RuleField::Monitor:
      if (!texts.monitor.empty() && !RuleMonitorOf(texts.monitor)) {
        return RuleTextError{RuleField::Monitor,
                             "Monitor must be a whole number from 1 to 999, or empty."};
      }
      break;
    case RuleField::Caption:
    case RuleField::Mark:
    case RuleField::Show:
      break;
  }
  return std::nullopt;
}

std::variant<WindowRule, RuleTextError> ReadRuleTexts(const RuleTexts& texts) {
  for (RuleField field :
       {RuleField::Program, RuleField::WindowClass, RuleField::Seconds, RuleField::Monitor}) {
    if (std::optional<RuleTextError> error = FieldError(texts, field)) return *std::move(error);
  }
  WindowRule rule;
  if (!texts.seconds.empty()) rule.seconds = RuleSecondsOf(texts.seconds);
  rule.program = texts.program;
  rule.windowClass = texts.windowClass;
  rule.captionPattern = texts.caption;
  rule.mark = texts.mark;
  rule.show = texts.show;
  if (!texts.monitor.empty()) rule.monitor = RuleMonitorOf(texts.monitor);
  return rule;
}

RuleTexts TextsOfRule(const WindowRule& rule) {
  return {rule.program,         rule.windowClass, rule.captionPattern, SecondsText(rule.seconds),
          rule.mark,            rule.show,        MonitorText(rule.monitor)};
}

std::string SecondsText(const std::optional<int>& seconds) {
  return seconds ? std::to_string(*seconds) : std::string();
}

std::string MarkText(RuleMark mark) {
  switch (mark) {
    case RuleMark::Checked: return "Checked";
    case RuleMark::Unchecked: return "Unchecked";
    case RuleMark::None: break;
  }
  return {};
}

std::string ShowText(ShowAs show) {
  switch (show) {
    case ShowAs::Maximized: return "Maximized";
    case ShowAs::FillMonitor: return "Fill The Monitor";
    case ShowAs::AsItIs: break;
  }
  return "As It Is";
}

std::string MonitorText(const std::optional<MonitorNumber>& monitor) {
  return monitor ? std::to_string(*monitor) : std::string();
}

void PutWindowRule(std::vector<WindowRule>& rules, int matched, WindowRule edited) {
  if (matched >= 0 && static_cast<std::size_t>(matched) < rules.size()) {
    rules[static_cast<std::size_t>(matched)] = std::move(edited);
  } else {
    rules.insert(rules.begin(), std::move(edited));
  }
}

}  // namespace gyrandel
