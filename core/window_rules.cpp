#include "core/window_rules.h"

#include <algorithm>

#include "core/case_fold.h"

namespace gyrandel {

namespace {

// '*' any run, '?' one character. Greedy with a return to the last '*': linear for the usual
// patterns, never exponential.
bool WildcardMatch(std::u32string_view pattern, std::u32string_view text) {
  constexpr std::size_t kNone = std::u32string_view::npos;
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = kNone;
  std::size_t resume = 0;
  while (t < text.size()) {
    // A '*' is a wildcard before it is a character: a '*' in the caption is one more character
    // of the run it stands for, never the only thing it can match.
    if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (star != kNone) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

class PlainSubject final : public CompiledRules::LazySubject {
 public:
  explicit PlainSubject(const RuleSubject& window) : window_(window) {}
  std::string_view WindowClass() override { return window_.windowClass; }
  std::string_view Caption() override { return window_.caption; }
  std::string_view Program() override { return window_.program; }

 private:
  const RuleSubject& window_;
};

bool NamesExactly(const WindowRule& rule, const RuleSubject& window) {
  return rule.windowClass == window.windowClass &&
         FoldCase(rule.program) == FoldCase(window.program) &&
         FoldCase(rule.captionPattern) == FoldCase(window.caption);
}

}  // namespace

bool IsValidRuleSeconds(int seconds) {
  return seconds >= kMinRuleSeconds && seconds <= kMaxRuleSeconds;
}

bool CaptionMatches(std::string_view pattern, std::string_view caption) {
  if (pattern.empty()) return true;
  return WildcardMatch(FoldCase(pattern), FoldCase(caption));
}

bool RuleMatches(const WindowRule& rule, const RuleSubject& window) {
  return CompiledRules({rule}).FirstMatch(window) == 0;
}

CompiledRules::CompiledRules(const std::vector<WindowRule>& rules) {
  rules_.reserve(rules.size());
  for (const WindowRule& rule : rules) {
    rules_.push_back({FoldCase(rule.program), rule.windowClass, FoldCase(rule.captionPattern)});
  }
}

int CompiledRules::FirstMatch(const RuleSubject& window) const {
  PlainSubject subject(window);
  return FirstMatch(subject);
}

int CompiledRules::FirstMatch(LazySubject& window) const {
  std::optional<std::string_view> windowClass;
  std::optional<std::u32string> caption;
  std::optional<std::u32string> program;
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    const Rule& rule = rules_[i];
    // Cheapest test first; the program name may cost a look at the window's process.
    if (!rule.windowClass.empty()) {
      if (!windowClass) windowClass = window.WindowClass();
      if (rule.windowClass != *windowClass) continue;
    }
    if (!rule.caption.empty()) {
      if (!caption) caption = FoldCase(window.Caption());
      if (!WildcardMatch(rule.caption, *caption)) continue;
    }
    if (!rule.program.empty()) {
      if (!program) program = FoldCase(window.Program());
      if (rule.program != *program) continue;
    }
    return static_cast<int>(i);
  }
  return -1;
}

int FirstMatchingRule(const std::vector<WindowRule>& rules, const RuleSubject& window) {
  return CompiledRules(rules).FirstMatch(window);
}

int NextIntervalSeconds(const WindowRule* shownWindowRule, int mainSeconds) {
  if (shownWindowRule != nullptr && shownWindowRule->seconds) return *shownWindowRule->seconds;
  return mainSeconds;
}

bool JoinCheckMark(const WindowRule* rule, bool includeNewWindows) {
  if (rule == nullptr) return includeNewWindows;
  switch (rule->mark) {
    case RuleMark::Checked:
      return true;
    case RuleMark::Unchecked:
      return false;
    case RuleMark::None:
      break;
  }
  return includeNewWindows;
}

RememberedMark RememberCheckMark(std::vector<WindowRule>& rules, const RuleSubject& window,
                                 bool checked) {
  const RuleMark mark = checked ? RuleMark::Checked : RuleMark::Unchecked;
  const int first = FirstMatchingRule(rules, window);
  if (first >= 0 && NamesExactly(rules[first], window)) {
    rules[first].mark = mark;
    return {first, false, 0};
  }
  WindowRule rule;
  rule.program = window.program;
  rule.windowClass = window.windowClass;
  rule.captionPattern = window.caption;
  rule.mark = mark;
  rule.remembered = true;
  rules.insert(rules.begin(), std::move(rule));

  std::size_t remembered = static_cast<std::size_t>(
      std::count_if(rules.begin(), rules.end(), [](const WindowRule& r) { return r.remembered; }));
  RememberedMark outcome{0, true, 0};
  // The new rule is at index 0 and the bound is at least 1, so it is never the one dropped.
  for (std::size_t i = rules.size(); remembered > kMaxRememberedRules && i-- > 1;) {
    if (!rules[i].remembered) continue;
    rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(i));
    --remembered;
    ++outcome.dropped;
  }
  return outcome;
}

}  // namespace gyrandel
