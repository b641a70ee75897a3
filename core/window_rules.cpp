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
  bool ProgramKnown() const override { return true; }

 private:
  const RuleSubject& window_;
};

std::uint64_t ByteBit(char c) { return std::uint64_t{1} << (static_cast<unsigned char>(c) & 63u); }

// Of the text's FoldCaseUtf8, without making it.
std::uint64_t FoldedByteMask(std::string_view text) {
  std::uint64_t mask = 0;
  for (const char c : text) mask |= ByteBit(FoldCaseByte(c));
  return mask;
}

bool FoldedEqual(std::string_view text, std::string_view folded) {
  for (std::size_t i = 0; i < folded.size(); ++i) {
    if (FoldCaseByte(text[i]) != folded[i]) return false;
  }
  return true;
}

bool FoldedStartsWith(std::string_view text, std::string_view folded) {
  return text.size() >= folded.size() && FoldedEqual(text.substr(0, folded.size()), folded);
}

bool FoldedEndsWith(std::string_view text, std::string_view folded) {
  return text.size() >= folded.size() &&
         FoldedEqual(text.substr(text.size() - folded.size()), folded);
}

bool IsWildcard(char c) { return c == '*' || c == '?'; }

bool NamesExactly(const WindowRule& rule, const RuleSubject& window) {
  return rule.windowClass == window.windowClass &&
         FoldCase(rule.program) == FoldCase(window.program) &&
         FoldCase(rule.captionPattern) == FoldCase(window.caption);
}

}  // namespace

bool IsValidRuleSeconds(int seconds) {
  return seconds >= kMinRuleSeconds && seconds <= kMaxRuleSeconds;
}

bool IsValidRuleMonitor(int monitor) {
  return monitor >= kMinRuleMonitor && monitor <= kMaxRuleMonitor;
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
    Rule compiled{FoldCaseUtf8(rule.program), rule.windowClass, FoldCase(rule.captionPattern)};
    // '*' and '?' are ASCII, so they are never a byte of a longer character.
    const std::string pattern = FoldCaseUtf8(rule.captionPattern);
    for (const char c : pattern) {
      if (c == '*') continue;
      ++compiled.captionLeast;
      if (c != '?') compiled.captionBytes |= ByteBit(c);
    }
    const std::size_t head =
        std::find_if(pattern.begin(), pattern.end(), IsWildcard) - pattern.begin();
    const std::size_t tail =
        pattern.rend() - std::find_if(pattern.rbegin(), pattern.rend(), IsWildcard);
    compiled.captionHead = pattern.substr(0, head);
    if (head < pattern.size()) compiled.captionTail = pattern.substr(tail);
    const auto index = static_cast<std::uint32_t>(rules_.size());
    if (!compiled.windowClass.empty()) {
      byClass_[compiled.windowClass].push_back(index);
    } else if (!compiled.program.empty()) {
      byProgram_[compiled.program].push_back(index);
      withProgram_.push_back(index);
    } else {
      general_.push_back(index);
    }
    rules_.push_back(std::move(compiled));
  }
}

int CompiledRules::FirstMatch(const RuleSubject& window) const {
  PlainSubject subject(window);
  return FirstMatch(subject);
}

struct CompiledRules::SearchTexts {
  std::optional<std::string_view> caption;
  std::uint64_t captionMask = 0;  // of its FoldCaseUtf8
  std::optional<std::u32string> foldedCaption;
  bool programKnown = false;
  bool programTested = false;  // the rule was chosen by its program
  std::optional<std::string> program;  // FoldCaseUtf8
};

// The class is tested by the caller (it chose the rule by it); the program first when it is at
// hand, else last, as it may cost a look at the window's process.
bool CompiledRules::Matches(const Rule& rule, LazySubject& window, SearchTexts& texts) const {
  const auto programMatches = [&] {
    if (texts.programTested || rule.program.empty()) return true;
    if (!texts.program) texts.program = FoldCaseUtf8(window.Program());
    return rule.program == *texts.program;
  };
  if (texts.programKnown && !programMatches()) return false;
  if (!rule.caption.empty()) {
    if (!texts.caption) {
      texts.caption = window.Caption();
      texts.captionMask = FoldedByteMask(*texts.caption);
    }
    const std::string_view caption = *texts.caption;
    if ((rule.captionBytes & ~texts.captionMask) != 0 || caption.size() < rule.captionLeast ||
        !FoldedStartsWith(caption, rule.captionHead) ||
        !FoldedEndsWith(caption, rule.captionTail)) {
      return false;
    }
    if (!texts.foldedCaption) texts.foldedCaption = FoldCase(caption);
    if (!WildcardMatch(rule.caption, *texts.foldedCaption)) return false;
  }
  return texts.programKnown || programMatches();
}

template <typename Take>
void CompiledRules::Candidates(std::string_view windowClass, const std::string* foldedProgram,
                               Take take) const {
  static const std::vector<std::uint32_t> kNone;
  const std::vector<std::uint32_t>* ofClass = &kNone;
  if (const auto found = byClass_.find(windowClass); found != byClass_.end())
    ofClass = &found->second;
  const std::vector<std::uint32_t>* ofProgram = &withProgram_;
  if (foldedProgram != nullptr) {
    const auto found = byProgram_.find(*foldedProgram);
    ofProgram = found != byProgram_.end() ? &found->second : &kNone;
  }
  // The three lists merged in list order.
  std::size_t g = 0;
  std::size_t c = 0;
  std::size_t p = 0;
  constexpr std::uint32_t kEnd = 0xFFFFFFFFu;
  for (;;) {
    const std::uint32_t fromGeneral = g < general_.size() ? general_[g] : kEnd;
    const std::uint32_t fromClass = c < ofClass->size() ? (*ofClass)[c] : kEnd;
    const std::uint32_t fromProgram = p < ofProgram->size() ? (*ofProgram)[p] : kEnd;
    const std::uint32_t next = std::min({fromGeneral, fromClass, fromProgram});
    if (next == kEnd) return;
    if (next == fromGeneral) ++g;
    if (next == fromClass) ++c;
    if (next == fromProgram) ++p;
    if (take(next)) return;
  }
}

int CompiledRules::FirstMatch(LazySubject& window) const {
  if (rules_.empty()) return -1;
  SearchTexts texts;
  texts.programKnown = window.ProgramKnown();
  const std::string_view windowClass = byClass_.empty() ? std::string_view() : window.WindowClass();
  if (texts.programKnown && !withProgram_.empty()) texts.program = FoldCaseUtf8(window.Program());
  int match = -1;
  Candidates(windowClass, texts.program ? &*texts.program : nullptr, [&](std::uint32_t index) {
    if (!Matches(rules_[index], window, texts)) return false;
    match = static_cast<int>(index);
    return true;
  });
  return match;
}

CompiledRules::Shortlist CompiledRules::ShortlistFor(std::string_view windowClass,
                                                     const std::string* program) const {
  Shortlist shortlist;
  shortlist.programTested = program != nullptr;
  const std::optional<std::string> folded =
      program != nullptr ? std::optional<std::string>(FoldCaseUtf8(*program)) : std::nullopt;
  Candidates(windowClass, folded ? &*folded : nullptr, [&](std::uint32_t index) {
    const Rule& rule = rules_[index];
    // Chosen by the class; by the program too, when there is one, but a rule of the class may
    // name another.
    if (folded && !rule.program.empty() && rule.program != *folded) return false;
    if (rule.caption.empty() && (folded || rule.program.empty())) {
      shortlist.otherwise = static_cast<int>(index);
      return true;
    }
    shortlist.rules.push_back(index);
    return false;
  });
  return shortlist;
}

int CompiledRules::FirstMatch(const Shortlist& shortlist, LazySubject& window) const {
  SearchTexts texts;
  texts.programKnown = shortlist.programTested || window.ProgramKnown();
  texts.programTested = shortlist.programTested;
  for (const std::uint32_t index : shortlist.rules) {
    if (Matches(rules_[index], window, texts)) return static_cast<int>(index);
  }
  return shortlist.otherwise;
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
