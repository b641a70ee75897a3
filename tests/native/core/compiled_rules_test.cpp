// The prepared rules give what testing each rule in list order gives: the quick tests that pass
// rules over (the bytes a caption needs, its head and tail, rules picked by class and program,
// the shortlist of a class and program) never change a result.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/case_fold.h"
#include "core/inventory.h"
#include "core/row_rules.h"
#include "core/window_rules.h"

namespace gyrandel {
namespace {

WindowRule Rule(std::string program, std::string windowClass, std::string caption) {
  WindowRule rule;
  rule.program = std::move(program);
  rule.windowClass = std::move(windowClass);
  rule.captionPattern = std::move(caption);
  return rule;
}

// Each rule on its own, in list order, with the plain pattern match.
int Reference(const std::vector<WindowRule>& rules, const RuleSubject& window) {
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const WindowRule& rule = rules[i];
    if (!rule.windowClass.empty() && rule.windowClass != window.windowClass) continue;
    if (!CaptionMatches(rule.captionPattern, window.caption)) continue;
    if (!rule.program.empty() && FoldCase(rule.program) != FoldCase(window.program)) continue;
    return static_cast<int>(i);
  }
  return -1;
}

class Subject final : public CompiledRules::LazySubject {
 public:
  Subject(const RuleSubject& window, bool known) : window_(window), known_(known) {}
  std::string_view WindowClass() override { return window_.windowClass; }
  std::string_view Caption() override { return window_.caption; }
  std::string_view Program() override { return ++programAsked, window_.program; }
  bool ProgramKnown() const override { return known_; }
  int programAsked = 0;

 private:
  RuleSubject window_;
  bool known_;
};

const std::vector<WindowRule> kRules = {
    Rule("APP.exe", "", ""),
    Rule("", "Frame", ""),
    Rule("", "", "Inbox (?) - *"),
    Rule("", "", "*Traffic*map"),
    Rule("mail.exe", "", "*(?)*"),
    Rule("", "Frame", "Caf\xC3\xA9*"),
    Rule("", "", "*CAF\xC3\x89"),  // É does not fold: only ASCII letters do
    Rule("", "", "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82*"),
    Rule("", "", "*\xA9"),          // a lone continuation byte is a character of its own
    Rule("", "", "\xC3"),
    Rule("", "", "*x*y*z"),
    Rule("", "", "ab?"),
    Rule("", "", "???"),
    Rule("", "", "a*a"),
    Rule("editor.exe", "Edit", "*.txt - Editor"),
    Rule("EDITOR.EXE", "", ""),
    Rule("", "", "*"),
    Rule("", "", ""),
};

const std::vector<RuleSubject> kWindows = {
    {"app.exe", "Other", "Anything"},
    {"x.exe", "Frame", "Caf\xC3\xA9 au lait"},
    {"x.exe", "Other", "CAF\xC3\xA9 AU LAIT"},
    {"x.exe", "Other", "inbox (3) - lobby"},
    {"x.exe", "Other", "Inbox (12) - lobby"},
    {"mail.exe", "Other", "Inbox (12) - lobby"},
    {"x.exe", "Other", "Traffic - Live map"},
    {"x.exe", "Other", "traffic MAP"},
    {"x.exe", "Other", "Map of traffic"},
    {"x.exe", "Other", "Un caf\xC3\x89"},
    {"x.exe", "Other", "Un caf\xC3\xA9"},
    {"x.exe", "Other", "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 Q3"},
    {"x.exe", "Other", "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82 Q3"},
    {"x.exe", "Other", "\xC3\xA9"},
    {"x.exe", "Other", "a\xA9"},
    {"x.exe", "Other", "\xC3"},
    {"x.exe", "Other", "xyz"},
    {"x.exe", "Other", "0x1y2z"},
    {"x.exe", "Other", "zyx"},
    {"x.exe", "Other", "ABC"},
    {"x.exe", "Other", "ab"},
    {"x.exe", "Other", "\xE4\xBC\x9A\xE8\xAD\xB0\xE3\x83\xA1"},
    {"x.exe", "Other", "a"},
    {"x.exe", "Other", "aa"},
    {"x.exe", "Other", "*Untitled - Notepad"},
    {"Editor.exe", "Edit", "notes.TXT - Editor"},
    {"editor.exe", "Other", "notes.txt - Editor"},
    {"", "", ""},
};

TEST(CompiledRules, GiveWhatEachRuleInTurnGives) {
  // Every tail of the list, so that each rule is the first match somewhere.
  for (std::size_t from = 0; from < kRules.size(); ++from) {
    const std::vector<WindowRule> rules(kRules.begin() + static_cast<std::ptrdiff_t>(from),
                                        kRules.end());
    const CompiledRules compiled(rules);
    for (const RuleSubject& window : kWindows) {
      const int expected = Reference(rules, window);
      EXPECT_EQ(compiled.FirstMatch(window), expected) << from << " " << window.caption;
      for (const bool known : {false, true}) {
        Subject lazy(window, known);
        EXPECT_EQ(compiled.FirstMatch(lazy), expected) << from << " " << window.caption;
        EXPECT_LE(lazy.programAsked, 1);
        // A shortlist made for the window's class (and program, when at hand).
        const std::string program(window.program);
        const CompiledRules::Shortlist shortlist =
            compiled.ShortlistFor(window.windowClass, known ? &program : nullptr);
        Subject again(window, known);
        EXPECT_EQ(compiled.FirstMatch(shortlist, again), expected)
            << from << " " << window.caption << (known ? " known" : "");
        EXPECT_LE(again.programAsked, 1);
      }
    }
  }
}

TEST(CompiledRules, AShortlistKeepsOnlyTheRulesThatTheCaptionCanDecide) {
  const CompiledRules compiled({Rule("a.exe", "", "A*"), Rule("b.exe", "", "B*"),
                                Rule("", "Frame", "F*"), Rule("", "Other", "O*"),
                                Rule("", "", "Any*"), Rule("a.exe", "", ""),
                                Rule("", "", "Late*")});
  const std::string a = "A.EXE";
  const CompiledRules::Shortlist known = compiled.ShortlistFor("Frame", &a);
  EXPECT_EQ(known.rules, (std::vector<std::uint32_t>{0, 2, 4}));
  EXPECT_EQ(known.otherwise, 5);  // a.exe with no caption: whatever the caption is
  // Without the program, every rule that names one stays open.
  const CompiledRules::Shortlist unknown = compiled.ShortlistFor("Frame", nullptr);
  EXPECT_EQ(unknown.rules, (std::vector<std::uint32_t>{0, 1, 2, 4, 5, 6}));
  EXPECT_EQ(unknown.otherwise, -1);
}

TEST(RowRules, CaptionsThatChangeFindWhatAFreshLookFinds) {
  std::map<WindowHandle, std::string> programs = {{10, "mail.exe"}, {20, "editor.exe"}};
  int asked = 0;
  RowRules rows(
      [&](WindowHandle w) {
        ++asked;
        return programs[w];
      },
      nullptr);
  rows.SetRules(kRules);
  const auto line = [](WindowHandle w, std::string_view windowClass, std::string_view caption) {
    return HandleText(w) + "\t" + std::string(windowClass) + "\t" + std::string(caption);
  };
  const auto ruleOf = [&](WindowHandle w) {
    const WindowRule* rule = rows.RuleOf(w);
    return rule == nullptr ? -1 : static_cast<int>(rule - rows.Rules().data());
  };
  for (const RuleSubject& window : kWindows) {
    rows.Update({line(10, "Other", window.caption), line(20, "Edit", window.caption)});
    EXPECT_EQ(ruleOf(10), Reference(kRules, {"mail.exe", "Other", window.caption}))
        << window.caption;
    EXPECT_EQ(ruleOf(20), Reference(kRules, {"editor.exe", "Edit", window.caption}))
        << window.caption;
  }
  EXPECT_LE(asked, 2);
  // Another window under a handle given out again, of another class: its own program.
  programs[20] = "app.exe";
  rows.Update({line(10, "Other", "x"), line(20, "Frame", "x")});
  EXPECT_EQ(ruleOf(20), 0);
  EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace gyrandel
