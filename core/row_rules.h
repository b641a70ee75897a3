#pragma once
// The rule of every listed window, kept from one refresh to the next: a window's rule is found
// again only when the window is new, its caption changed or the rules changed, so a steady list
// of thousands of windows costs one lookup and one caption comparison per window and refresh.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/rule_hours.h"
#include "core/text_codec.h"
#include "core/window_rules.h"
#include "core/window_system.h"

namespace gyrandel {

class RowRules {
 public:
  // The executable's file name without folder, UTF-8; empty when it cannot be read. Asked at
  // most once per window, and only when a rule that names a program is tested against it.
  using ProgramNameOf = std::function<std::string(WindowHandle)>;

  // windowTexts turns the class and caption of window lines into UTF-8; null when they are
  // UTF-8 already. It must outlive this object.
  RowRules(ProgramNameOf programNameOf, const TextCodec* windowTexts);

  // Every window's rule is found again at the next Update.
  void SetRules(std::vector<WindowRule> rules);
  const std::vector<WindowRule>& Rules() const { return rules_; }

  // Takes the window lines of an inventory pass ("<handle>\t<class>\t<title>"). Windows that are
  // no longer in the lines are forgotten, so a handle the system hands out again starts afresh.
  void Update(const std::vector<std::string>& windowLines);

  // The rule that applies to a window of the last Update; nullptr when none does, the window was
  // not in it or the rules changed since. Valid until the next SetRules.
  const WindowRule* RuleOf(WindowHandle window) const;

  // Whether a window of the last Update takes part in the rotation at `moment`: outside its
  // rule's hours it does not. A window not in it, or whose rule is stale, takes part.
  bool TakesPart(WindowHandle window, const WallClockTime& moment) const;
  // Some rule has hours: without, TakesPart is always true.
  bool AnyHours() const { return hours_.Any(); }

  // The check mark of a row that joins the list, for MergeWindowLines.
  bool JoinCheckMark(std::string_view handleText, bool includeNewWindows) const;

  // How often a window's rule was looked for, and how often a program name was asked: figures
  // that show the cache at work.
  std::uint64_t RuleSearches() const { return ruleSearches_; }
  std::uint64_t ProgramLookups() const { return programLookups_; }

 private:
  static constexpr std::uint32_t kNoShortlist = 0xFFFFFFFFu;

  struct Entry {
    std::string caption;      // as in the window line
    std::string windowClass;  // as in the window line
    std::optional<std::string> program;
    int rule = -1;
    std::uint32_t rulesVersion = 0;
    std::uint32_t pass = 0;
    // The rules still open for the window's class and program (with the program when it was at
    // hand), in shortlists_ of that generation.
    std::uint32_t shortlist = kNoShortlist;
    std::uint32_t shortlistGeneration = 0;
    bool shortlistWithProgram = false;
  };

  int FindRule(WindowHandle window, Entry& entry, std::string_view windowClass,
               std::string_view caption);
  std::uint32_t ShortlistOf(std::string_view windowClass,
                            const std::optional<std::string>& program);

  ProgramNameOf programNameOf_;
  const TextCodec* windowTexts_;
  std::vector<WindowRule> rules_;
  CompiledRules compiled_;
  RuleHours hours_;
  // Shared by the windows of one class and program; made anew when the rules change, and
  // forgotten beyond kMaxShortlists so that classes and programs that come and go for days do
  // not pile up.
  static constexpr std::size_t kMaxShortlists = 4096;
  std::vector<CompiledRules::Shortlist> shortlists_;
  std::map<std::string, std::uint32_t, std::less<>> shortlistIndex_;
  std::uint32_t shortlistGeneration_ = 1;
  std::uint32_t rulesVersion_ = 1;
  std::uint32_t pass_ = 0;
  std::unordered_map<WindowHandle, Entry> entries_;
  std::uint64_t ruleSearches_ = 0;
  std::uint64_t programLookups_ = 0;
};

}  // namespace gyrandel
