#pragma once
// Window rules: which windows a rule matches, which rule applies to a window (the first that
// matches, in list order), and what it changes: the display time after the window is shown and
// the check mark of a row that joins the list. Rule texts and the window texts they are matched
// against are UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/window_placement.h"

namespace gyrandel {

enum class RuleMark { None, Checked, Unchecked };

inline constexpr int kMinRuleSeconds = 1;
inline constexpr int kMaxRuleSeconds = 3600;

// A rule's monitor number, as Windows numbers its displays (\\.\DISPLAYn).
inline constexpr int kMinRuleMonitor = 1;
inline constexpr int kMaxRuleMonitor = 999;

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
  // Opening hours (core/opening_hours.h) during which the window takes part; empty: always.
  // Kept as written, also when it cannot be read (the window then always takes part).
  std::string hours{};
  // Where the window goes when its turn comes (core/window_placement.h).
  ShowAs show{ShowAs::AsItIs};
  std::optional<MonitorNumber> monitor{};  // kMinRuleMonitor..kMaxRuleMonitor; none: where it is

  friend bool operator==(const WindowRule&, const WindowRule&) = default;
};

bool IsValidRuleSeconds(int seconds);
bool IsValidRuleMonitor(int monitor);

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
    // The program name is at hand (asking for it costs nothing): rules then test it first.
    virtual bool ProgramKnown() const { return false; }
  };

  // Index of the first rule that matches; -1 when none does.
  int FirstMatch(const RuleSubject& window) const;
  int FirstMatch(LazySubject& window) const;

  // The rules that may still decide for windows of one class and program when only the caption
  // is open (the caption of a listed window changes; its class and program do not): in list
  // order, those that test the caption, and those that name a program when the program is not
  // at hand, up to the first rule that matches whatever the caption is.
  struct Shortlist {
    std::vector<std::uint32_t> rules;
    int otherwise = -1;  // that first rule; -1: none
    bool programTested = false;
  };
  // program: nullptr when it is not at hand.
  Shortlist ShortlistFor(std::string_view windowClass, const std::string* program) const;
  // FirstMatch(window) for a window of the shortlist's class (and program, when it had one).
  int FirstMatch(const Shortlist& shortlist, LazySubject& window) const;

  bool Empty() const { return rules_.empty(); }

 private:
  struct Rule {
    std::string program;  // FoldCaseUtf8
    std::string windowClass;
    std::u32string caption;
    // What a caption needs before its pattern is worth trying, from the pattern's characters
    // other than '*' and '?', case-folded, in UTF-8: every byte of them (as bits of a mask of
    // the bytes' low six bits), at least as many bytes as they and the '?' take, the ones before
    // the first '*' or '?' at its start and those after the last at its end. Each holds for any
    // caption that matches, so most rules are passed over without the pattern being tried.
    std::uint64_t captionBytes = 0;
    std::size_t captionLeast = 0;
    std::string captionHead{};
    std::string captionTail{};
  };
  // A rule that names a class can only match windows of that class, and one that names a
  // program (and no class) only that program's windows: a window is tested against the rules
  // that name neither, those of its class and those of its program (all that name a program when
  // its program is not at hand), in list order.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  using RuleLists =
      std::unordered_map<std::string, std::vector<std::uint32_t>, TextHash, std::equal_to<>>;
  // What one search has read of the window, each at most once.
  struct SearchTexts;
  bool Matches(const Rule& rule, LazySubject& window, SearchTexts& texts) const;
  // Calls take(index) for the rules that name neither class nor program, those of the class and
  // those of the program (of every program when it is not at hand), in list order, until it
  // returns true.
  template <typename Take>
  void Candidates(std::string_view windowClass, const std::string* foldedProgram, Take take) const;

  std::vector<Rule> rules_;
  std::vector<std::uint32_t> general_;
  RuleLists byClass_;
  RuleLists byProgram_;
  std::vector<std::uint32_t> withProgram_;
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
