/*
 * Pins down how window rules are written to the settings text and read back. The RuleSettings
 * cases work on text: values made by Rule and WithRules go through BuildSettingsText, and
 * ParseSettingsText or ParseRuleValue reads text back. The RuleFile and SettingsFile cases go one
 * layer up, through EncodeSettingsFile and DecodeSettingsFile, where the codec passed in settles
 * whether the file holds code page bytes or UTF-8 behind a byte order mark. The codecs are a
 * Latin-1 fake and a double-byte one defined further down, so results do not depend on the code
 * page of the machine.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/window_rules.h"
#include "settings/settings_encoding.h"
#include "settings/settings_text.h"
#include "tests/fakes/fake_code_page.h"
#include "tests/fakes/window_rule_print.h"

namespace gyrandel {

namespace {

using Rules = std::vector<WindowRule>;

// The parameters follow the order of the fields in a rule line,
// seconds|mark|program|class|caption.
WindowRule Rule(std::optional<int> seconds, RuleMark mark, std::string program,
                std::string windowClass, std::string caption, bool remembered = false) {
  // The braces follow the member order of WindowRule, which differs from the parameter order.
  // Program, class and caption are all strings, so a swap among them would still compile.
  return {std::move(program), std::move(windowClass), std::move(caption), seconds, mark,
          remembered};
}

// Gives the rules a fixed setting around them: one class, minimized windows excluded and 4
// seconds. kHead is the text of exactly these values, so a change to one needs the same change in
// the other.
SettingsValues WithRules(Rules rules, bool rememberMarks = false) {
  SettingsValues values{{{"TApplication", false}}, true, "4"};
  values.rules = std::move(rules);
  values.rememberMarks = rememberMarks;
  return values;
}

// What BuildSettingsText writes for WithRules({}) with the stamp "t". It ends with a line break,
// so a test can append the rule lines it expects directly.
constexpr std::string_view kHead =
    "#Gyrandel Settings From t\r\n"
    "classnames=1\r\n"
    "classname0=TApplication\r\n"
    "excludeminimized=yes\r\n"
    "seconds=4\r\n";

// The new keys come after the existing ones, and reading the text must give back equal rules,
// flags included.
TEST(RuleSettings, RulesAndTheOptionFollowTheOldLinesAndReadBack) {
  const Rules rules = {
      Rule(60, RuleMark::None, "chrome.exe", "Chrome_WidgetWin_1", "Traffic*"),
      Rule(std::nullopt, RuleMark::Unchecked, "notepad.exe", "", "*"),
      Rule(std::nullopt, RuleMark::Checked, "calc.exe", "CalcFrame", "A | B = C", true),
      Rule(3600, RuleMark::None, "", "", ""),
      Rule(1, RuleMark::Unchecked, "app.exe", "Frame", "x", true),
  };
  const std::string text = BuildSettingsText(WithRules(rules, true), "t");
  // Missing seconds leave the first field empty, and the mark is empty for None, N for Unchecked
  // and Y for Checked, so the second rule becomes |N|notepad.exe||*. The remembered flag has no
  // field in the line: the rules at index 2 and 4 carry it and are listed in rememberedrules=2,4.
  // The caption "A | B = C" is written without escaping, which works because it is the last field.
  EXPECT_EQ(text, std::string(kHead) +
                      "rules=5\r\n"
                      "rule0=60||chrome.exe|Chrome_WidgetWin_1|Traffic*\r\n"
                      "rule1=|N|notepad.exe||*\r\n"
                      "rule2=|Y|calc.exe|CalcFrame|A | B = C\r\n"
                      "rule3=3600||||\r\n"
                      "rule4=1|N|app.exe|Frame|x\r\n"
                      "rememberedrules=2,4\r\n"
                      "remembermarks=yes\r\n");
  const LoadedSettings loaded = ParseSettingsText(text);
  EXPECT_EQ(loaded.rules, rules);
  EXPECT_TRUE(loaded.rememberMarks);
  EXPECT_EQ(loaded.seconds, 4);
  EXPECT_EQ(loaded.classes.size(), 1u);
}

TEST(RuleSettings, WithoutRulesOrTheOptionTheFileIsTheOldOne) {
  EXPECT_EQ(BuildSettingsText(WithRules({}), "t"), kHead);
  // The option has its line even when there are no rules, while the rules= line is left out for an
  // empty list.
  EXPECT_EQ(BuildSettingsText(WithRules({}, true), "t"),
            std::string(kHead) + "remembermarks=yes\r\n");
  // Rules of their own hand only: no list of remembered ones.
  EXPECT_EQ(BuildSettingsText(WithRules({Rule(5, RuleMark::None, "", "", "")}), "t"),
            std::string(kHead) + "rules=1\r\nrule0=5||||\r\n");
  // Text without the new keys reads as no rules and the option off.
  const LoadedSettings loaded = ParseSettingsText(kHead);
  EXPECT_TRUE(loaded.rules.empty());
  EXPECT_FALSE(loaded.rememberMarks);
}

TEST(RuleSettings, ARuleValueIsReadOnlyInItsOwnForm) {
  // The first four separators split a value and the rest is caption: |||Cls|a|b|| has the class
  // Cls and the caption a|b||. Seconds are empty or plain digits from 1 to 3600, so 007 reads as 7
  // while a sign, a space or a $ prefix is refused. 4294967297 is 2^32 + 1 and would pass as 1 if
  // it wrapped in 32 bits. Marks are matched by case, so y and n are refused.
  const struct {
    std::string_view value;
    // Empty when the value must be refused as a whole instead of being read with a default in the
    // bad field.
    std::optional<WindowRule> rule;
  } cases[] = {
      {"||||", Rule(std::nullopt, RuleMark::None, "", "", "")},
      {"1|Y|a.exe|Cls|Cap", Rule(1, RuleMark::Checked, "a.exe", "Cls", "Cap")},
      {"3600|N|||", Rule(3600, RuleMark::Unchecked, "", "", "")},
      {"007||||", Rule(7, RuleMark::None, "", "", "")},
      {"|||Cls|a|b||", Rule(std::nullopt, RuleMark::None, "", "Cls", "a|b||")},
      {"5||A.EXE|c|=x=", Rule(5, RuleMark::None, "A.EXE", "c", "=x=")},
      {"", std::nullopt},
      {"5|Y|a.exe|Cls", std::nullopt},  // four fields
      {"0||||", std::nullopt},
      {"3601||||", std::nullopt},
      {"99999||||", std::nullopt},
      {"4294967297||||", std::nullopt},
      {"-5||||", std::nullopt},
      {"+5||||", std::nullopt},
      {" 5||||", std::nullopt},
      {"5 ||||", std::nullopt},
      {"$A||||", std::nullopt},
      {"five||||", std::nullopt},
      {"|y|||", std::nullopt},
      {"|n|||", std::nullopt},
      {"|X|||", std::nullopt},
      {"|YN|||", std::nullopt},
      {"| Y|||", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRuleValue(c.value), c.rule) << c.value;
}

TEST(RuleSettings, AMalformedOrMissingRuleLineIsSkippedAndTheRestKeepTheirOrder) {
  // The count of 6 covers rule0 to rule5, so rule6 is ignored although it is well formed. Within
  // the count, rule1 has seconds out of range, rule2 is missing and rule4 has too few fields;
  // reading goes on past these gaps.
  const LoadedSettings loaded = ParseSettingsText(
      "rules=6\r\n"
      "rule0=1||a.exe||\r\n"
      "rule1=0||b.exe||\r\n"
      "rule3=3||d.exe||\r\n"
      "rule4=garbage\r\n"
      "rule5=|N|f.exe||\r\n"
      "rule6=7||g.exe||\r\n"
      "rememberedrules=1,3,x,-1,99,5,5\r\n");
  // Remembered indexes are the numbers in the line keys, not positions in the loaded list: 3 marks
  // d.exe, now second, and 5 marks f.exe, now third. Index 1 belongs to a skipped rule and must
  // not slide on to a neighbour. The entries x, -1 and 99 are passed over without spoiling the
  // list, and the repeated 5 changes nothing.
  EXPECT_EQ(loaded.rules, (Rules{Rule(1, RuleMark::None, "a.exe", "", ""),
                                 Rule(3, RuleMark::None, "d.exe", "", "", true),
                                 Rule(std::nullopt, RuleMark::Unchecked, "f.exe", "", "", true)}));
}

TEST(RuleSettings, TheCountAndTheOptionAreReadStrictly) {
  // Keys match in either case, but the value of remembermarks must be exactly "yes": YES or a
  // trailing space leaves it off. The count decides how many rule lines are looked at, so rule0
  // without a usable rules= line is not read, and rules=1 leaves rule1 out. The texts also show
  // that the last line needs no line break.
  const struct {
    std::string_view text;
    std::size_t rules;
    bool rememberMarks;
  } cases[] = {
      {"rules=2\r\nrule0=||||\r\nrule1=||||", 2, false},
      {"RULES=2\r\nRule0=||||\r\nRULE1=||||\r\nREMEMBERMARKS=yes", 2, true},
      {"rules=1\r\nrule0=||||\r\nrule1=||||", 1, false},
      {"rule0=||||", 0, false},
      {"rules=-1\r\nrule0=||||", 0, false},
      {"rules=two\r\nrule0=||||", 0, false},
      {"remembermarks=yes", 0, true},
      {"remembermarks=YES", 0, false},
      {"remembermarks=yes ", 0, false},
      {"remembermarks=no", 0, false},
      {"remembermarks=", 0, false},
  };
  for (const auto& c : cases) {
    const LoadedSettings loaded = ParseSettingsText(c.text);
    EXPECT_EQ(loaded.rules.size(), c.rules) << c.text;
    EXPECT_EQ(loaded.rememberMarks, c.rememberMarks) << c.text;
  }
}

TEST(RuleSettings, AtMost4096RulesAreRead) {
  // The stated count is far beyond the limit, so the reader has to cap it and cannot rely on the
  // file.
  std::string text = "rules=1000000\r\n";
  // Ten lines more than the limit exist, so it is the cap that ends the list and not a lack of
  // lines.
  for (int k = 0; k < kMaxWindowRules + 10; ++k) {
    text += "rule" + std::to_string(k) + "=|||Cls" + std::to_string(k) + "|\r\n";
  }
  const LoadedSettings loaded = ParseSettingsText(text);
  // Fatal on a mismatch, because back() below needs a list that is not empty.
  ASSERT_EQ(loaded.rules.size(), static_cast<std::size_t>(kMaxWindowRules));
  // The lowest numbers are kept: with lines counted from 0, the last one read is the limit minus
  // one.
  EXPECT_EQ(loaded.rules.back().windowClass, "Cls" + std::to_string(kMaxWindowRules - 1));
}

TEST(RuleSettings, NoWindowTextCanStartALineOfItsOwn) {
  // A remembered rule takes the window's caption as it is, and captions can hold line breaks.
  const std::string caption = "Evil\r\nseconds=1\nremembermarks=yes";
  const WindowRule rule = Rule(std::nullopt, RuleMark::Unchecked, "a.exe", "Frame", caption, true);
  const std::string text = BuildSettingsText(WithRules({rule}), "t");
  const LoadedSettings loaded = ParseSettingsText(text);
  // The caption carries seconds=1 and remembermarks=yes after its line breaks. Had a break reached
  // the file, these would be lines with keys of their own and would change both settings.
  EXPECT_EQ(loaded.seconds, 4);
  EXPECT_FALSE(loaded.rememberMarks);
  ASSERT_EQ(loaded.rules.size(), 1u);
  // Each CR and each LF turns into one ?, so \r\n gives two. The pattern stays usable for the
  // window it came from, as ? also matches a line break character in the check below.
  EXPECT_EQ(loaded.rules[0].captionPattern, "Evil??seconds=1?remembermarks=yes");
  EXPECT_TRUE(CaptionMatches(loaded.rules[0].captionPattern, caption));

  // A program or class that would not read back as itself leaves its rule out; the rest stay.
  const WindowRule kept = Rule(5, RuleMark::None, "", "", "");
  for (const WindowRule& unwritable :
       {Rule(std::nullopt, RuleMark::Checked, "a.exe", "A|B", "x"),
        Rule(std::nullopt, RuleMark::Checked, "a.exe", "A\nseconds=1", "x"),
        Rule(std::nullopt, RuleMark::Checked, "a|b.exe", "A", "x"),
        Rule(std::nullopt, RuleMark::Checked, "a.exe\r", "A", "x"),
        Rule(0, RuleMark::None, "", "", ""), Rule(3601, RuleMark::None, "", "", "")}) {
    // A separator or line break in the program or class would shift the fields or cut the line.
    // These two are not altered as a caption is, so the rule gets no value at all. Seconds of 0
    // and 3601 are refused here just as ParseRuleValue refuses them.
    EXPECT_EQ(RuleValue(unwritable), std::nullopt) << unwritable.windowClass;
    // The refused rule stands first, so the numbering must close up: the kept one becomes rule0
    // and the count says 1.
    const std::string withIt = BuildSettingsText(WithRules({unwritable, kept}), "t");
    EXPECT_EQ(withIt, std::string(kHead) + "rules=1\r\nrule0=5||||\r\n");
  }
}

TEST(RuleFile, RulesThatFitTheCodePageKeepTheFileInIt) {
  const fakes::Latin1CodePage latin1;
  // Text in memory is UTF-8, so é is the two bytes C3 A9 here and the single byte E9 in the file
  // expected below.
  SettingsValues values =
      WithRules({Rule(9, RuleMark::Checked, "caf\xC3\xA9.exe", "Fen\xC3\xAAtre", "Men\xC3\xBA*")});
  values.classes = {{"Cl\xC3\xA9", true}};
  const std::string bytes = EncodeSettingsFile(values, "t", latin1);
  // Everything fits Latin-1, so no byte order mark is written. The true flag of the class shows up
  // as ,X at the end of its line.
  EXPECT_EQ(bytes,
            "#Gyrandel Settings From t\r\n"
            "classnames=1\r\n"
            "classname0=Cl\xE9,X\r\n"
            "excludeminimized=yes\r\n"
            "seconds=4\r\n"
            "rules=1\r\n"
            "rule0=9|Y|caf\xE9.exe|Fen\xEAtre|Men\xFA*\r\n");
  const LoadedSettings loaded = DecodeSettingsFile(bytes, latin1);
  EXPECT_EQ(loaded.rules, values.rules);
  EXPECT_EQ(loaded.classes, values.classes);
}

TEST(RuleFile, ARuleTheCodePageCannotHoldMakesTheWholeFileUtf8) {
  const fakes::Latin1CodePage latin1;
  // The first caption would fit Latin-1; the euro sign in the second does not.
  SettingsValues values = WithRules({Rule(std::nullopt, RuleMark::None, "", "", "caf\xC3\xA9"),
                                     Rule(2, RuleMark::None, "", "", "\xE2\x82\xAC rates")});
  values.classes = {{"Cl\xC3\xA9", false}};
  const std::string bytes = EncodeSettingsFile(values, "t\xC3\xA9", latin1);
  // One character outside the code page moves the whole file, so the stamp, the class and the
  // first caption are in UTF-8 too. A file in two encodings could not be decoded by looking at its
  // start.
  EXPECT_EQ(bytes,
            "\xEF\xBB\xBF#Gyrandel Settings From t\xC3\xA9\r\n"
            "classnames=1\r\n"
            "classname0=Cl\xC3\xA9\r\n"
            "excludeminimized=yes\r\n"
            "seconds=4\r\n"
            "rules=2\r\n"
            "rule0=||||caf\xC3\xA9\r\n"
            "rule1=2||||\xE2\x82\xAC rates\r\n");
  const LoadedSettings loaded = DecodeSettingsFile(bytes, latin1);
  EXPECT_EQ(loaded.rules, values.rules);
  EXPECT_EQ(loaded.classes, values.classes);

  // A reader that knows nothing of the mark still finds every key.
  const LoadedSettings plain = ParseSettingsText(bytes);
  // The mark stands directly before the # line, which holds no key, so a reader that takes its
  // three bytes for text loses no setting.
  EXPECT_EQ(plain.seconds, 4);
  EXPECT_TRUE(plain.excludeMinimized);
  EXPECT_EQ(plain.classes.size(), 1u);
}

TEST(RuleFile, WithoutRulesTheFileIsByteForByteTheOldOne) {
  const fakes::Latin1CodePage latin1;
  const SettingsValues values{{{"Cl\xC3\xA9", true}, {"a,b", false}}, false, "12"};
  // The same settings with é already as the byte E9. BuildSettingsText does no conversion here, so
  // its output serves as the expected bytes of the encoded file.
  const SettingsValues inCodePage{{{"Cl\xE9", true}, {"a,b", false}}, false, "12"};
  EXPECT_EQ(EncodeSettingsFile(values, "22/12/2026 03:04:05", latin1),
            BuildSettingsText(inCodePage, "22/12/2026 03:04:05"));
}

// A file an older version wrote, class names in the code page: read into UTF-8 and written
// again, it comes out as it went in, byte for byte.
TEST(SettingsFile, ACodePageFileRoundTripsByteForByte) {
  const fakes::Latin1CodePage latin1;
  const std::string old =
      "#Gyrandel Settings From 22.12.2026 03:04:05\r\n"
      "classnames=3\r\n"
      "classname0=Fen\xEAtre\xE9\xFF,X\r\n"
      "classname1=TApplication\r\n"
      "classname2=\xC4\r\n"
      "excludeminimized=no\r\n"
      "seconds=12\r\n";
  const LoadedSettings loaded = DecodeSettingsFile(old, latin1);
  ASSERT_EQ(loaded.classes.size(), 3u);
  // Each high byte becomes two in UTF-8: EA gives C3 AA, E9 gives C3 A9 and FF gives C3 BF. The ,X
  // suffix is taken off and does not end up in the name.
  EXPECT_EQ(loaded.classes[0].caption, "Fen\xC3\xAAtre\xC3\xA9\xC3\xBF");
  EXPECT_EQ(loaded.classes[2].caption, "\xC3\x84");

  // Seconds are loaded as a number but written from text, so 12 goes through to_string. The stamp
  // is passed again by hand, since a different one would change the first line.
  SettingsValues again{loaded.classes, loaded.excludeMinimized, std::to_string(loaded.seconds)};
  EXPECT_EQ(EncodeSettingsFile(again, "22.12.2026 03:04:05", latin1), old);
}

TEST(SettingsFile, AClassNameTheCodePageCannotHoldMakesTheWholeFileUtf8) {
  const fakes::Latin1CodePage latin1;
  const std::string wideClass = "\xE7\x9B\xA3\xE8\xA6\x96Window";  // U+76E3 U+8996
  // The first name alone would fit Latin-1; the second forces the mark and UTF-8 for both.
  SettingsValues values{{{"Caf\xC3\xA9", true}, {wideClass, false}}, true, "4"};
  const std::string bytes = EncodeSettingsFile(values, "t", latin1);
  EXPECT_EQ(bytes,
            "\xEF\xBB\xBF#Gyrandel Settings From t\r\n"
            "classnames=2\r\n"
            "classname0=Caf\xC3\xA9,X\r\n"
            "classname1=" + wideClass + "\r\n"
            "excludeminimized=yes\r\n"
            "seconds=4\r\n");
  EXPECT_EQ(DecodeSettingsFile(bytes, latin1).classes, values.classes);
}

// Bytes that are not UTF-8 in a file marked as UTF-8 (an editor that kept the mark but saved in
// the code page) are kept as they are; they show as the system shows invalid text.
TEST(SettingsFile, InvalidUtf8AfterTheMarkIsKeptAsItStands) {
  const fakes::Latin1CodePage latin1;
  // The mark is a literal of its own because the c of classnames is a hex digit and would
  // otherwise be read as part of the \xBF escape.
  const LoadedSettings loaded =
      DecodeSettingsFile("\xEF\xBB\xBF" "classnames=1\r\nclassname0=Cl\xE9\r\n", latin1);
  ASSERT_EQ(loaded.classes.size(), 1u);
  EXPECT_EQ(loaded.classes[0].caption, "Cl\xE9");
}

TEST(RuleFile, OnlyAByteOrderMarkMakesAFileUtf8) {
  const fakes::Latin1CodePage latin1;
  const std::string rule = "rules=1\r\nrule0=||||caf\xC3\xA9\r\n";
  // C3 A9 is é in UTF-8 but also two valid Latin-1 characters, so the bytes cannot show which was
  // meant. Without the mark they are taken as Latin-1, where C3 becomes C3 83 and A9 becomes C2
  // A9.
  EXPECT_EQ(DecodeSettingsFile(rule, latin1).rules.at(0).captionPattern,
            "caf\xC3\x83\xC2\xA9");  // two Latin-1 characters, each now in UTF-8
  EXPECT_EQ(DecodeSettingsFile("\xEF\xBB\xBF" + rule, latin1).rules.at(0).captionPattern,
            "caf\xC3\xA9");
  // A mark anywhere but at the start is text.
  EXPECT_EQ(DecodeSettingsFile("\r\n\xEF\xBB\xBF#\r\n" + rule, latin1).rules.at(0).captionPattern,
            "caf\xC3\x83\xC2\xA9");
}

// A double-byte code page where one character's second byte is '|', as in Shift-JIS.
class DoubleByteCodePage final : public TextCodec {
 public:
  static constexpr std::string_view kWide = "\xE2\x99\xA5";  // U+2665
  // The trailing | is the same byte as the separator in a rule line, and that is the clash the
  // test below needs.
  static constexpr std::string_view kBytes = "\x81|";

  CodePageText ToCodePage(std::string_view utf8) const override {
    // Reports that the text fits, so what sends a file to UTF-8 in the test is the separator byte
    // and not a failed conversion.
    return {Replace(utf8, kWide, kBytes), true};
  }
  std::string FromCodePage(std::string_view codePage) const override {
    return Replace(codePage, kBytes, kWide);
  }

 private:
  // Serves both directions in one pass from the left, without scanning what it has just put in.
  // Near the end substr returns a shorter piece, which cannot equal from, so the last bytes are
  // copied singly.
  static std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
      if (text.substr(at, from.size()) == from) {
        out += to;
        at += from.size();
      } else {
        out += text[at++];
      }
    }
    return out;
  }
};

TEST(RuleFile, ACodePageByteThatLooksLikeTheSeparatorKeepsTheRuleInUtf8) {
  const DoubleByteCodePage codePage;
  const std::string heart(DoubleByteCodePage::kWide);
  // In the code page this line would be 3|||Cls\x81||. Splitting it there ends the class after the
  // byte 81 and leaves | as the caption, so the rule would not come back as itself.
  const Rules inClass = {Rule(3, RuleMark::None, "", "Cls" + heart, "")};
  const std::string bytes = EncodeSettingsFile(WithRules(inClass), "t", codePage);
  EXPECT_EQ(bytes.substr(0, 3), kUtf8ByteOrderMark);
  EXPECT_EQ(DecodeSettingsFile(bytes, codePage).rules, inClass);

  // In the caption, the last field, the byte is harmless: the file stays in the code page.
  const Rules inCaption = {Rule(3, RuleMark::None, "", "Cls", "Cap" + heart)};
  const std::string plain = EncodeSettingsFile(WithRules(inCaption), "t", codePage);
  EXPECT_NE(plain.substr(0, 3), kUtf8ByteOrderMark);
  // The raw | byte really is in the file, so the read back below depends on the caption taking
  // everything after the fourth separator.
  EXPECT_NE(plain.find("Cap\x81|"), std::string::npos);
  EXPECT_EQ(DecodeSettingsFile(plain, codePage).rules, inCaption);
}

}  // namespace
}  // namespace gyrandel
