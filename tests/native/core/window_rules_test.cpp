#include "core/window_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/case_fold.h"
#include "tests/fakes/window_rule_print.h"

namespace gyrandel {

namespace {

WindowRule Rule(std::string program, std::string windowClass, std::string caption,
                std::optional<int> seconds = std::nullopt, RuleMark mark = RuleMark::None,
                bool remembered = false) {
  return {std::move(program), std::move(windowClass), std::move(caption), seconds, mark,
          remembered};
}

TEST(CaptionPattern, MatchesWithWildcardsWithoutRegardToCase) {
  const struct {
    std::string_view pattern;
    std::string_view caption;
    bool matches;
  } cases[] = {
      {"", "anything", true},
      {"", "", true},
      {"Traffic*", "Traffic map", true},
      {"Traffic*", "Traffic", true},
      {"Traffic*", "My Traffic map", false},
      {"*map", "Traffic map", true},
      {"*map", "map of roads", false},
      {"*", "", true},
      {"**", "x", true},
      {"T?affic", "Traffic", true},
      {"T?affic", "Taffic", false},
      {"?", "", false},
      {"??", "a", false},
      {"Traffic", "Traffic map", false},  // the whole caption, not a part of it
      {"map", "Traffic map", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"*ab", "aab", true},  // needs a return to the '*' after a partial match
      {"a*ab*", "aaab", true},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"TRAFFIC MAP", "traffic map", true},
      {"traffic*", "TRAFFIC MAP", true},
      {"Notepad", "Notepad ", false},
      // '?' stands for one character, however many bytes it takes in UTF-8.
      {"Caf?", "Caf\xC3\xA9", true},
      {"Caf??", "Caf\xC3\xA9", false},
      {"\xE2\x82\xAC ?", "\xE2\x82\xAC 5", true},
      // A caption holding the wildcards themselves is matched by itself.
      {"Price * 2?", "Price * 2?", true},
      {"What?*", "What?*", true},
      {"*", "*", true},
      {"?", "?", true},
      // ... and the wildcards stay wildcards where the caption holds the same character.
      {"*Notepad", "*Untitled - Notepad", true},  // Notepad's caption for an unsaved file
      {"*Notepad", "*Untitled - Notepad - x", false},
      {"a*", "a*b", true},
      {"*", "*anything", true},
      {"*b", "a*b", true},
      {"**", "*", true},
      {"*x*", "**y**", false},
      {"*?", "*", true},
      {"*??", "*", false},
      {"?Untitled*", "*Untitled - Notepad", true},
      {"?Untitled*", "Untitled - Notepad", false},
      {"a?c", "a*c", true},
      {"a?c", "a?c", true},
      {"a*c", "a?c", true},
      {"Price * 2?", "Price * 25", true},
      {"Price * 2?", "Price 3 * 2?", true},
      {"Price * 2?", "Price * 2", false},
      // Bytes that are not UTF-8 still count one by one and stay distinct.
      {"?", "\xFF", true},
      {"\xFF", "\xFE", false},
      {"\xC3", "\xC3\xA9", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CaptionMatches(c.pattern, c.caption), c.matches)
        << "pattern \"" << c.pattern << "\", caption \"" << c.caption << "\"";
  }
}

TEST(CaseFold, FoldsAsciiLettersAndKeepsEveryCharacterApart) {
  EXPECT_EQ(FoldCase("AbC-z09"), FoldCase("aBc-Z09"));
  // The folded text has one element per character, not per byte: the last letter takes two bytes
  // in UTF-8, so five bytes give four elements. This is what lets '?' stand for one character.
  EXPECT_EQ(FoldCase("Caf\xC3\xA9").size(), 4u);
  // '@' and '`' lie 0x20 apart, just as 'A' and 'a' do, and so do '[' and '{' below. Folding that
  // shifted by 0x20 without minding the ends of the alphabet would make them equal.
  EXPECT_NE(FoldCase("@"), FoldCase("`"));  // the neighbours of 'A' and 'a' do not fold
  EXPECT_NE(FoldCase("["), FoldCase("{"));
  // An overlong form of '/' and a UTF-16 surrogate are not characters: byte by byte.
  EXPECT_NE(FoldCase("\xC0\xAF"), FoldCase("/"));
  EXPECT_EQ(FoldCase("\xC0\xAF").size(), 2u);
  // Three bytes that encode a surrogate stay three elements, while the valid four-byte character
  // on the next line becomes a single one. An element therefore holds a whole code point, not a
  // UTF-16 unit.
  EXPECT_EQ(FoldCase("\xED\xA0\x80").size(), 3u);
  EXPECT_EQ(FoldCase("\xF0\x9F\x98\x80").size(), 1u);
}

// The three fields are compared by different rules: the program as a whole name in any letter
// case, the class as a whole name in exactly its letter case, and the caption as a pattern. Fields
// that are filled in must all match, so one failing field rejects the rule.
TEST(WindowRule, EachFieldMatchesItsOwnWayAndEmptyMatchesAnything) {
  const RuleSubject chrome{"chrome.exe", "Chrome_WidgetWin_1", "Traffic map - Chrome"};
  // A window whose program is not known. A rule that names a program must not match it, though its
  // class and caption are the same as those of the other window.
  const RuleSubject unknownProgram{"", "Chrome_WidgetWin_1", "Traffic map - Chrome"};
  const struct {
    const char* name;
    WindowRule rule;
    RuleSubject window;
    bool matches;
  } cases[] = {
      {"empty rule", Rule("", "", ""), chrome, true},
      {"program", Rule("chrome.exe", "", ""), chrome, true},
      {"program in other case", Rule("CHROME.EXE", "", ""), chrome, true},
      {"program is the whole file name", Rule("chrome", "", ""), chrome, false},
      {"program with folder", Rule("C:\\Apps\\chrome.exe", "", ""), chrome, false},
      {"program takes no wildcards", Rule("chrome.*", "", ""), chrome, false},
      {"program that could not be read", Rule("chrome.exe", "", ""), unknownProgram, false},
      {"class", Rule("", "Chrome_WidgetWin_1", ""), chrome, true},
      {"class in other case", Rule("", "chrome_widgetwin_1", ""), chrome, false},
      {"class is whole, not contained", Rule("", "Chrome_WidgetWin", ""), chrome, false},
      {"caption", Rule("", "", "traffic*"), chrome, true},
      {"all three", Rule("Chrome.exe", "Chrome_WidgetWin_1", "*map*"), chrome, true},
      {"all but the caption", Rule("chrome.exe", "Chrome_WidgetWin_1", "Camera*"), chrome, false},
      {"all but the class", Rule("chrome.exe", "Notepad", "*"), chrome, false},
      {"all but the program", Rule("firefox.exe", "Chrome_WidgetWin_1", "*"), chrome, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RuleMatches(c.rule, c.window), c.matches) << c.name;
  }
}

TEST(WindowRule, TheFirstMatchingRuleInListOrderApplies) {
  const std::vector<WindowRule> rules = {
      Rule("", "Notepad", "", 10),
      Rule("notepad.exe", "", "Untitled*", 20),
      Rule("", "", "*", 30),
  };
  const struct {
    RuleSubject window;
    int rule;
  } cases[] = {
      {{"notepad.exe", "Notepad", "Untitled - Notepad"}, 0},  // rules 1 and 2 match too
      {{"notepad.exe", "Edit", "Untitled - Notepad"}, 1},
      {{"calc.exe", "CalcFrame", "Calculator"}, 2},
  };
  // The plain search and the compiled one must agree on each window. For the second window, rule 0
  // fails on the class "Edit", rule 1 matches, and rule 2, which would match as well, is not
  // reached.
  for (const auto& c : cases) {
    EXPECT_EQ(FirstMatchingRule(rules, c.window), c.rule) << c.window.caption;
    EXPECT_EQ(CompiledRules(rules).FirstMatch(c.window), c.rule) << c.window.caption;
  }
  // No match gives -1, for a list whose rules all fail as well as for an empty one. Callers have
  // to test for it before they use the result as an index.
  EXPECT_EQ(FirstMatchingRule({Rule("", "Notepad", "")}, {"calc.exe", "CalcFrame", "Calc"}), -1);
  EXPECT_EQ(FirstMatchingRule({}, {"calc.exe", "CalcFrame", "Calculator"}), -1);
}

// Counts how often the matcher asks for each text.
class CountingSubject final : public CompiledRules::LazySubject {
 public:
  // The comma operator counts the ask first and then yields the text. The views point at string
  // literals, so they stay valid after the call.
  std::string_view WindowClass() override { return ++classAsked, "Notepad"; }
  std::string_view Caption() override { return ++captionAsked, "Untitled - Notepad"; }
  std::string_view Program() override { return ++programAsked, "notepad.exe"; }
  int classAsked = 0;
  int captionAsked = 0;
  int programAsked = 0;
};

TEST(CompiledRules, AsksForTheProgramOnlyWhenARuleNeedsItAndAtMostOnce) {
  {
    CountingSubject window;
    // Rule 0 fails on its class and rule 1 matches by its caption. Neither names a program, so the
    // name, which may be costly to get, is not asked for.
    EXPECT_EQ(CompiledRules({Rule("", "Edit", ""), Rule("", "", "Untitled*")}).FirstMatch(window),
              1);
    EXPECT_EQ(window.programAsked, 0);
  }
  {
    // The class decides before the program is needed.
    CountingSubject window;
    EXPECT_EQ(CompiledRules({Rule("notepad.exe", "Edit", "")}).FirstMatch(window), -1);
    EXPECT_EQ(window.programAsked, 0);
  }
  {
    CountingSubject window;
    const CompiledRules rules({Rule("a.exe", "", ""), Rule("b.exe", "", ""), Rule("c.exe", "", ""),
                               Rule("NOTEPAD.EXE", "", "")});
    EXPECT_EQ(rules.FirstMatch(window), 3);
    // Four rules name a program, and the name fetched for the first is reused for the other three.
    // Class and caption may be asked for once or not at all, since no rule here names them.
    EXPECT_EQ(window.programAsked, 1);
    EXPECT_LE(window.captionAsked, 1);
    EXPECT_LE(window.classAsked, 1);
  }
}

TEST(WindowRule, NextIntervalIsTheShownWindowsRuleSecondsElseTheMainSeconds) {
  const WindowRule oneSecond = Rule("", "", "Camera*", 1);
  const WindowRule hour = Rule("", "", "", 3600);
  // Matches by caption and sets a mark but no seconds. NextIntervalSeconds is handed just this one
  // rule, so the main seconds apply and no rule further down is looked at for its seconds.
  const WindowRule noSeconds = Rule("", "", "Camera*", std::nullopt, RuleMark::Checked);
  EXPECT_EQ(NextIntervalSeconds(&oneSecond, 3), 1);
  EXPECT_EQ(NextIntervalSeconds(&hour, 3), 3600);
  EXPECT_EQ(NextIntervalSeconds(&noSeconds, 3), 3);
  // No rule matched, or the tick showed the idle notice or pressed Alt+Esc.
  EXPECT_EQ(NextIntervalSeconds(nullptr, 3), 3);
  // A change of the main seconds applies to the next interval.
  EXPECT_EQ(NextIntervalSeconds(&noSeconds, 7), 7);
}

TEST(WindowRule, AJoiningRowTakesItsRulesMarkElseTheDefault) {
  const WindowRule checked = Rule("", "", "", std::nullopt, RuleMark::Checked);
  const WindowRule unchecked = Rule("", "", "", std::nullopt, RuleMark::Unchecked);
  // A rule that matches and has seconds but no mark of its own. For the mark it counts as if no
  // rule had matched, and includeNewWindows decides.
  const WindowRule none = Rule("", "", "", 5);
  const struct {
    const WindowRule* rule;
    bool includeNewWindows;
    bool checked;
  } cases[] = {
      {nullptr, true, true},  {nullptr, false, false},   {&checked, false, true},
      {&checked, true, true}, {&unchecked, true, false}, {&unchecked, false, false},
      {&none, true, true},    {&none, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinCheckMark(c.rule, c.includeNewWindows), c.checked)
        << (c.rule ? static_cast<int>(c.rule->mark) : -1) << " " << c.includeNewWindows;
  }
}

const RuleSubject kNotepad{"notepad.exe", "Notepad", "Untitled - Notepad"};

TEST(RememberedMarks, AWindowWithoutItsOwnRuleGetsOneAtTheTop) {
  std::vector<WindowRule> rules = {Rule("", "", "", 10)};
  const RememberedMark outcome = RememberCheckMark(rules, kNotepad, false);
  EXPECT_EQ(outcome.rule, 0);
  EXPECT_TRUE(outcome.inserted);
  EXPECT_EQ(outcome.dropped, 0u);
  // The new rule takes the window's three texts as they are, has no seconds and is flagged as
  // remembered. It has to go to the top: the old rule matches any window, so below it the new one
  // would never be the first match.
  EXPECT_EQ(rules, (std::vector<WindowRule>{Rule("notepad.exe", "Notepad", "Untitled - Notepad",
                                                 std::nullopt, RuleMark::Unchecked, true),
                                            Rule("", "", "", 10)}));
}

TEST(RememberedMarks, TheFirstMatchingRuleNamingExactlyThisWindowIsUpdated) {
  // Made by hand, in other letter case, with seconds: it stays a hand-made rule with its seconds.
  std::vector<WindowRule> rules = {
      Rule("NOTEPAD.EXE", "Notepad", "untitled - notepad", 8, RuleMark::Unchecked),
      Rule("", "", "*", std::nullopt, RuleMark::Unchecked)};
  const RememberedMark outcome = RememberCheckMark(rules, kNotepad, true);
  EXPECT_EQ(outcome.rule, 0);
  EXPECT_FALSE(outcome.inserted);
  // Compares the whole rule, so it also shows that the texts keep the letter case they were typed
  // in, that the 8 seconds stay, and that the rule does not turn into a remembered one, which
  // could later be dropped.
  EXPECT_EQ(rules[0], Rule("NOTEPAD.EXE", "Notepad", "untitled - notepad", 8, RuleMark::Checked));
  EXPECT_EQ(rules[1].mark, RuleMark::Unchecked);
  EXPECT_EQ(rules.size(), 2u);
}

TEST(RememberedMarks, ARuleThatOnlyCoversTheWindowGetsAnExactRuleAboveIt) {
  const struct {
    const char* name;
    // In each case one field is looser than the window's own text, either empty or with a
    // wildcard. Such a rule speaks for other windows as well, so changing its mark would change
    // theirs too.
    WindowRule first;
  } cases[] = {
      {"wildcard caption", Rule("notepad.exe", "Notepad", "Untitled*")},
      {"any program", Rule("", "Notepad", "Untitled - Notepad")},
      {"any class", Rule("notepad.exe", "", "Untitled - Notepad")},
      {"any caption", Rule("notepad.exe", "Notepad", "")},
  };
  for (const auto& c : cases) {
    // The exact rule below is not the first that matches, so it is not the one updated.
    const WindowRule exactBelow = Rule("notepad.exe", "Notepad", "Untitled - Notepad");
    std::vector<WindowRule> rules = {c.first, exactBelow};
    const RememberedMark outcome = RememberCheckMark(rules, kNotepad, false);
    EXPECT_TRUE(outcome.inserted) << c.name;
    ASSERT_EQ(rules.size(), 3u) << c.name;
    EXPECT_EQ(rules[0], Rule("notepad.exe", "Notepad", "Untitled - Notepad", std::nullopt,
                             RuleMark::Unchecked, true))
        << c.name;
    EXPECT_EQ(rules[1], c.first) << c.name;
    // The exact rule further down is left without a mark. It does no harm there, because the new
    // rule at the top is found before it.
    EXPECT_EQ(rules[2], exactBelow) << c.name;
  }
}

TEST(RememberedMarks, ACaptionHoldingWildcardsKeepsOneRule) {
  const RuleSubject window{"calc.exe", "CalcFrame", "2 * 3 = ?"};
  std::vector<WindowRule> rules;
  RememberCheckMark(rules, window, false);
  // The caption was stored as the pattern without change, and its '*' and '?' also match
  // themselves. So the second call finds the rule from the first, sees the same text and updates
  // it. Were wildcards alone enough to call a rule inexact, each change of the mark would add
  // another rule.
  const RememberedMark again = RememberCheckMark(rules, window, true);
  EXPECT_FALSE(again.inserted);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].mark, RuleMark::Checked);
}

TEST(RememberedMarks, BeyondTheBoundTheOldestRememberedGoesAndHandMadeRulesStay) {
  // Hand-made rules among and below the remembered ones; each remembered window its own caption.
  std::vector<WindowRule> rules;
  for (std::size_t i = 0; i < kMaxRememberedRules; ++i) {
    // Each new rule goes to the top, so the remembered ones run from newest to oldest down the
    // list, and "Window 0" ends up as the lowest of them.
    RememberCheckMark(rules, {"app.exe", "Frame", "Window " + std::to_string(i)}, false);
    if (i % 50 == 0) rules.insert(rules.begin(), Rule("", "Hand", std::to_string(i), 5));
  }
  // Matches every window and sits at the very end. It shows that the bound takes away the lowest
  // remembered rule, not simply the last rule of the list.
  rules.push_back(Rule("", "", "*", 9));
  const std::vector<WindowRule> before = rules;
  const auto remembered = [](const std::vector<WindowRule>& list) {
    return std::count_if(list.begin(), list.end(),
                         [](const WindowRule& r) { return r.remembered; });
  };
  ASSERT_EQ(remembered(rules), static_cast<long>(kMaxRememberedRules));

  // This window has no exact rule, so one is added. That makes one remembered rule more than
  // kMaxRememberedRules, and a single one is dropped to get back to the bound.
  const RememberedMark outcome = RememberCheckMark(rules, {"app.exe", "Frame", "Newest"}, true);
  EXPECT_TRUE(outcome.inserted);
  EXPECT_EQ(outcome.dropped, 1u);
  EXPECT_EQ(remembered(rules), static_cast<long>(kMaxRememberedRules));
  EXPECT_EQ(rules.front().captionPattern, "Newest");
  // The first remembered rule ("Window 0") went; everything else is where it was.
  std::vector<WindowRule> expected = before;
  expected.erase(std::find_if(expected.begin(), expected.end(), [](const WindowRule& r) {
    return r.remembered && r.captionPattern == "Window 0";
  }));
  // The expected list is the old one without "Window 0" and with the new rule on top, so the
  // comparison also shows that the hand-made rules kept their places and their order.
  expected.insert(expected.begin(), rules.front());
  EXPECT_EQ(rules, expected);

  // Updating a remembered rule drops nothing.
  EXPECT_EQ(RememberCheckMark(rules, {"app.exe", "Frame", "Window 7"}, true).dropped, 0u);
  EXPECT_EQ(rules.size(), expected.size());
}

TEST(RememberedMarks, HandMadeRulesAreNeverDropped) {
  // Hand-made rules alone already exceed the bound here. They do not count towards it, so three
  // remembered rules are added without a drop, and the list grows from 10 over the bound to 13
  // over it.
  std::vector<WindowRule> rules(kMaxRememberedRules + 10, Rule("", "Hand", "x", 5));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(RememberCheckMark(rules, {"a.exe", "Frame", std::to_string(i)}, false).dropped, 0u);
  }
  EXPECT_EQ(rules.size(), kMaxRememberedRules + 13);
}

}  // namespace
}  // namespace gyrandel
