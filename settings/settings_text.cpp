#include "settings/settings_text.h"

#include <algorithm>
#include <cstdint>

#include "core/case_fold.h"
#include "core/checkable_list.h"
#include "core/digits.h"
#include "core/opening_hours.h"
#include "core/use_hold.h"

namespace gyrandel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void AppendLine(std::string& text, std::string_view line) {
  text += line;
  text += kLineEnd;
}

std::string ClassKey(int index) { return "classname" + std::to_string(index); }

std::string RuleKey(int index) { return "rule" + std::to_string(index); }

constexpr std::string_view kRememberedRulesKey = "rememberedrules";

bool HasAny(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

// Splits off the text before the next '|'; false when there is none.
bool NextRuleField(std::string_view& rest, std::string_view& field) {
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return false;
  field = rest.substr(0, bar);
  rest.remove_prefix(bar + 1);
  return true;
}

std::optional<int> ParseRuleSeconds(std::string_view text) {
  const std::optional<std::uint32_t> value = ParseDigits(text, kMaxRuleSeconds);
  if (!value || !IsValidRuleSeconds(static_cast<int>(*value))) return std::nullopt;
  return static_cast<int>(*value);
}

void AppendRuleLines(std::string& text, const std::vector<WindowRule>& rules) {
  std::vector<std::string> lines;
  std::string remembered;
  int written = 0;
  for (const WindowRule& rule : rules) {
    std::optional<std::string> value = RuleValue(rule);
    if (!value) continue;
    const int index = written;
    if (rule.remembered) {
      if (!remembered.empty()) remembered += ',';
      remembered += std::to_string(index);
    }
    lines.push_back(RuleKey(index) + "=" + *value);
    if (!rule.hours.empty() && !HasAny(rule.hours, "\r\n"))
      lines.push_back(RuleKey(index) + ".hours=" + rule.hours);
    if (rule.show == ShowAs::Maximized) lines.push_back(RuleKey(index) + ".show=maximized");
    if (rule.show == ShowAs::FillMonitor) lines.push_back(RuleKey(index) + ".show=fill");
    if (rule.monitor && IsValidRuleMonitor(*rule.monitor))
      lines.push_back(RuleKey(index) + ".monitor=" + std::to_string(*rule.monitor));
    ++written;
  }
  if (lines.empty()) return;
  AppendLine(text, "rules=" + std::to_string(written));
  for (const std::string& line : lines) AppendLine(text, line);
  if (!remembered.empty()) AppendLine(text, std::string(kRememberedRulesKey) + "=" + remembered);
}

// The K listed in "rememberedrules"; anything that is not a K of a read rule is passed over.
void MarkRemembered(std::string_view list, const std::vector<int>& ruleOfKey,
                    std::vector<WindowRule>& rules) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    const std::optional<int> key = ParseDecimalInteger(item);
    if (!key || *key < 0 || *key >= static_cast<int>(ruleOfKey.size())) continue;
    const int rule = ruleOfKey[static_cast<std::size_t>(*key)];
    if (rule >= 0) rules[static_cast<std::size_t>(rule)].remembered = true;
  }
}

bool IsPauseOnUseSeconds(int seconds) {
  return seconds >= kMinResumeSeconds && seconds <= kMaxResumeSeconds;
}

// Digits only, as Save writes them: "+5" or " 5" is not a number here.
std::optional<int> ParseDigits(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  return ParseDecimalInteger(text);
}

bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The keys beside a rule line.
void ReadRuleKeys(const SettingsKeys& keys, int k, WindowRule& rule) {
  const std::string key = RuleKey(k);
  rule.hours = keys.Value(key + ".hours");
  const std::string_view show = keys.Value(key + ".show");
  if (show == "maximized") rule.show = ShowAs::Maximized;
  if (show == "fill") rule.show = ShowAs::FillMonitor;
  const std::optional<int> monitor = ParseDigits(keys.Value(key + ".monitor"));
  if (monitor && IsValidRuleMonitor(*monitor)) rule.monitor = *monitor;
}

}  // namespace

std::string BuildSettingsText(const SettingsValues& values, const std::string& timestampLine) {
  std::string text;
  AppendLine(text, "#Gyrandel Settings From " + timestampLine);
  AppendLine(text, "classnames=" + std::to_string(values.classes.size()));
  for (std::size_t i = 0; i < values.classes.size(); ++i) {
    const ExcludedClass& entry = values.classes[i];
    AppendLine(text,
               ClassKey(static_cast<int>(i)) + "=" + entry.caption + (entry.checked ? ",X" : ""));
  }
  AppendLine(text, values.excludeMinimized ? "excludeminimized=yes" : "excludeminimized=no");
  AppendLine(text, "seconds=" + values.secondsText);
  AppendRuleLines(text, values.rules);
  if (values.rememberMarks) AppendLine(text, "remembermarks=yes");
  if (values.keepLog) AppendLine(text, "log=yes");
  if (IsPauseOnUseSeconds(values.pauseOnUseSeconds))
    AppendLine(text, "pauseonuse=" + std::to_string(values.pauseOnUseSeconds));
  if (values.keepDisplayOn) AppendLine(text, "keepdisplayon=yes");
  if (!values.includeNewWindows) AppendLine(text, "includenewwindows=no");
  if (values.perMonitor) AppendLine(text, "permonitor=yes");
  if (!IsBlankText(values.hours) && !HasAny(values.hours, "\r\n"))
    AppendLine(text, "hours=" + values.hours);
  return text;
}

std::optional<std::string> RuleValue(const WindowRule& rule) {
  if (rule.seconds && !IsValidRuleSeconds(*rule.seconds)) return std::nullopt;
  if (HasAny(rule.program, "|\r\n") || HasAny(rule.windowClass, "|\r\n")) return std::nullopt;
  std::string value = rule.seconds ? std::to_string(*rule.seconds) : std::string();
  value += '|';
  if (rule.mark == RuleMark::Checked) value += 'Y';
  if (rule.mark == RuleMark::Unchecked) value += 'N';
  value += '|';
  value += rule.program;
  value += '|';
  value += rule.windowClass;
  value += '|';
  for (const char c : rule.captionPattern) value += (c == '\r' || c == '\n') ? '?' : c;
  return value;
}

std::optional<WindowRule> ParseRuleValue(std::string_view value) {
  std::string_view seconds, mark, program, windowClass;
  if (!NextRuleField(value, seconds) || !NextRuleField(value, mark) ||
      !NextRuleField(value, program) || !NextRuleField(value, windowClass)) {
    return std::nullopt;
  }
  WindowRule rule;
  if (!seconds.empty()) {
    rule.seconds = ParseRuleSeconds(seconds);
    if (!rule.seconds) return std::nullopt;
  }
  if (mark == "Y") {
    rule.mark = RuleMark::Checked;
  } else if (mark == "N") {
    rule.mark = RuleMark::Unchecked;
  } else if (!mark.empty()) {
    return std::nullopt;
  }
  rule.program = program;
  rule.windowClass = windowClass;
  rule.captionPattern = value;
  return rule;
}

std::vector<std::string_view> SplitSettingsLines(std::string_view fileText) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < fileText.size()) {
    const std::size_t end = fileText.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(fileText.substr(start));
      break;
    }
    lines.push_back(fileText.substr(start, end - start));
    start = end + 1;
    if (fileText[end] == '\r' && start < fileText.size() && fileText[start] == '\n') ++start;
  }
  return lines;
}

std::optional<int> ParseDecimalInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // One past INT32_MAX, so that the most negative value still fits.
  constexpr std::uint32_t kLimit = std::uint32_t{1} << 31;
  const std::optional<std::uint32_t> magnitude = ParseDigits(text, kLimit);
  if (!magnitude || (!negative && *magnitude == kLimit)) return std::nullopt;
  const std::int64_t value = *magnitude;
  return static_cast<int>(negative ? -value : value);
}

SettingsKeys::SettingsKeys(const std::vector<std::string_view>& lines) {
  for (const std::string_view line : lines) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // emplace keeps an existing key: the first line with a key decides.
    values_.emplace(FoldCaseUtf8(line.substr(0, equals)), line.substr(equals + 1));
  }
}

std::string_view SettingsKeys::Value(std::string_view key) const {
  const auto found = values_.find(FoldCaseUtf8(key));
  return found == values_.end() ? std::string_view{} : found->second;
}

LoadedSettings ParseSettingsText(std::string_view fileText) {
  const SettingsKeys keys(SplitSettingsLines(fileText));
  LoadedSettings loaded;
  // The option's value is compared exactly: "YES" clears it.
  loaded.excludeMinimized = keys.Value("excludeminimized") == "yes";
  loaded.seconds = ParseDecimalInteger(keys.Value("seconds")).value_or(kSecondsWhenNotStored);
  const int count =
      std::clamp(ParseDecimalInteger(keys.Value("classnames")).value_or(0), 0, kMaxExcludedClasses);
  loaded.classes.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string value(keys.Value(ClassKey(i)));
    ExcludedClass entry;
    entry.caption = SplitFirstField(value, ',');
    entry.checked = value == "X";
    loaded.classes.push_back(std::move(entry));
  }

  const int ruleCount =
      std::clamp(ParseDecimalInteger(keys.Value("rules")).value_or(0), 0, kMaxWindowRules);
  // ruleOfKey[K]: the index in loaded.rules of the rule read from "rule<K>", -1 when skipped.
  std::vector<int> ruleOfKey(static_cast<std::size_t>(ruleCount), -1);
  for (int k = 0; k < ruleCount; ++k) {
    std::optional<WindowRule> rule = ParseRuleValue(keys.Value(RuleKey(k)));
    if (!rule) continue;
    ReadRuleKeys(keys, k, *rule);
    ruleOfKey[static_cast<std::size_t>(k)] = static_cast<int>(loaded.rules.size());
    loaded.rules.push_back(std::move(*rule));
  }
  MarkRemembered(keys.Value(kRememberedRulesKey), ruleOfKey, loaded.rules);
  loaded.rememberMarks = keys.Value("remembermarks") == "yes";
  loaded.keepLog = keys.Value("log") == "yes";
  const std::optional<int> pauseOnUse = ParseDigits(keys.Value("pauseonuse"));
  if (pauseOnUse && IsPauseOnUseSeconds(*pauseOnUse)) loaded.pauseOnUseSeconds = *pauseOnUse;
  loaded.keepDisplayOn = keys.Value("keepdisplayon") == "yes";
  loaded.includeNewWindows = keys.Value("includenewwindows") != "no";
  loaded.perMonitor = keys.Value("permonitor") == "yes";
  loaded.hours = keys.Value("hours");
  loaded.hoursIgnored = ReadOpeningHours(loaded.hours).error;
  return loaded;
}

}  // namespace gyrandel
