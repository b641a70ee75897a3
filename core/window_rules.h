#pragma once
// Window rules: which windows a rule matches, which rule applies to a window (the first that
// matches, in list order), and what it changes: the display time after the window is shown and
// the check mark of a row that joins the list. Rule texts and the window texts they are matched
// against are UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrandel {

enum class RuleMark { None, Checked, Unchecked };

inline constexpr int kMinRuleSeconds = 1;
inline constexpr int kMaxRuleSeconds = 3600;

// "Remember My Check Marks" keeps at most this many of its own rules; the oldest go first.
inline constexpr std::size_t kMaxRememberedRules = 256;

struct WindowRule {
  std::string program;         // executable file name without folder, any case; empty: any
  std::string windowClass;     // the whole class name, exactly; empty: any
  std::string captionPattern;  // '*' any run of characters, '?' one, any case; empty: any
  std::optional<int> seconds;  // kMinRuleSeconds..kMaxRuleSeconds; none: the main seconds
  RuleMark mark = RuleMark::None;
  // Inserted by "Remember My Check Marks"; rules made by hand are never dropped.
  bool remembered = false;

  friend bool operator==(const WindowRule&, const WindowRule&) = default;
};

bool IsValidRuleSeconds(int seconds);

// A window as rules see it.
struct RuleSubject {
  std::string_view program;
  std::string_view windowClass;
  std::string_view caption;
};

// Without regard to letter case. There is no escape: '*' and '?' in the pattern are wildcards
// whatever the caption holds, so a caption used as a pattern always matches itself.
bool CaptionMatches(std::string_view pattern, std::string_view caption);

bool RuleMatches(const WindowRule& rule, const RuleSubject& window);

// Rules prepared for matching many windows: the fields compared without regard to case are
// folded once here instead of once per window.
class CompiledRules {
 public:
  CompiledRules() = default;
  explicit CompiledRules(const std::vector<WindowRule>& rules);

  // A window whose program name is costly to find: it is asked for only when a rule that names
  // a program gets that far, and at most once per call.
  class LazySubject {
   public:
    virtual ~LazySubject() = default;
    virtual std::string_view WindowClass() = 0;
    virtual std::string_view Caption() = 0;
    virtual std::string_view Program() = 0;
  };

  // Index of the first rule that matches; -1 when none does.
  int FirstMatch(const RuleSubject& window) const;
  int FirstMatch(LazySubject& window) const;

  bool Empty() const { return rules_.empty(); }

 private:
  struct Rule {
    std::u32string program;
    std::string windowClass;
    std::u32string caption;
  };
  std::vector<Rule> rules_;
};

// Index of the first rule in list order that matches; -1 when none does.
int FirstMatchingRule(const std::vector<WindowRule>& rules, const RuleSubject& window);

// The interval after a tick: the seconds of the rule of the window the tick brought forward, the
// main seconds when that rule has none, no rule matched, or the tick showed no window (the idle
// notice or Alt+Esc): pass nullptr then.
int NextIntervalSeconds(const WindowRule* shownWindowRule, int mainSeconds);

// A row that joins the list takes its rule's check mark, else the Include-New-Windows default.
bool JoinCheckMark(const WindowRule* rule, bool includeNewWindows);

struct RememberedMark {
  int rule = -1;            // the index of the rule that now holds the mark
  bool inserted = false;    // a new rule was put at the top
  std::size_t dropped = 0;  // remembered rules dropped to stay within the bound
};

// The user set a row's check mark while "Remember My Check Marks" is on. The first rule that
// matches the window takes the mark if it names exactly this program, class and caption (its
// pattern is the caption itself, so a caption holding '*' or '?' still keeps one rule);
// otherwise a new rule naming exactly these is inserted at the top, and the lowest remembered
// rules (the oldest, as each new one goes on top) are dropped beyond kMaxRememberedRules.
RememberedMark RememberCheckMark(std::vector<WindowRule>& rules, const RuleSubject& window,
                                 bool checked);

}  // namespace gyrandel
