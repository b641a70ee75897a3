#include "core/rule_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gyrandel {
namespace {

RuleTexts Texts(std::string program, std::string windowClass, std::string caption,
                std::string seconds, RuleMark mark = RuleMark::None) {
  return {std::move(program), std::move(windowClass), std::move(caption), std::move(seconds),
          mark};
}

RuleTexts Monitor(std::string monitor, std::string seconds = "",
                  ShowAs show = ShowAs::AsItIs) {
  RuleTexts texts = Texts("", "", "", std::move(seconds));
  texts.show = show;
  texts.monitor = std::move(monitor);
  return texts;
}

WindowRule Placing(ShowAs show, std::optional<MonitorNumber> monitor) {
  WindowRule rule;
  rule.show = show;
  rule.monitor = monitor;
  return rule;
}

TEST(RuleTexts, FieldsThatCannotBeTakenNameTheFieldAtFault) {
  const struct {
    const char* what;
    RuleTexts texts;
    RuleField field;
  } cases[] = {
      {"seconds 0", Texts("", "", "", "0"), RuleField::Seconds},
      {"seconds 3601", Texts("", "", "", "3601"), RuleField::Seconds},
      {"seconds 99999", Texts("", "", "", "99999"), RuleField::Seconds},
      {"seconds of many digits", Texts("", "", "", "00000000000000000005"), RuleField::Seconds},
      {"seconds not a number", Texts("", "", "", "ten"), RuleField::Seconds},
      {"seconds with a sign", Texts("", "", "", "+5"), RuleField::Seconds},
      {"seconds negative", Texts("", "", "", "-5"), RuleField::Seconds},
      {"seconds with a blank", Texts("", "", "", "5 "), RuleField::Seconds},
      {"class with |", Texts("", "Chrome|Widget", "", "5"), RuleField::WindowClass},
      {"program with |", Texts("a|b.exe", "", "", ""), RuleField::Program},
      {"program with a folder", Texts("C:\\Tools\\a.exe", "", "", ""), RuleField::Program},
      {"program with a slash", Texts("bin/a.exe", "", "", ""), RuleField::Program},
      // The first field at fault, in the dialog's order.
      {"program and seconds", Texts("x\\y.exe", "", "", "0"), RuleField::Program},
      {"class and seconds", Texts("", "A|B", "", "0"), RuleField::WindowClass},
      {"monitor 0", Monitor("0"), RuleField::Monitor},
      {"monitor 1000", Monitor("1000"), RuleField::Monitor},
      {"monitor not a number", Monitor("two"), RuleField::Monitor},
      {"monitor negative", Monitor("-1"), RuleField::Monitor},
      {"monitor with a blank", Monitor(" 2"), RuleField::Monitor},
      {"seconds and monitor", Monitor("0", "0"), RuleField::Seconds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = ReadRuleTexts(c.texts);
    ASSERT_TRUE(std::holds_alternative<RuleTextError>(read));
    const RuleTextError& error = std::get<RuleTextError>(read);
    EXPECT_EQ(error.field, c.field);
    EXPECT_FALSE(error.message.empty());
  }
}

// The dialog's red line goes once the field it names can be taken, whatever the other fields hold.
TEST(RuleTexts, EachFieldIsJudgedAloneAsTheWholeReadingJudgesIt) {
  const RuleField fields[] = {RuleField::Program, RuleField::WindowClass, RuleField::Caption,
                              RuleField::Seconds, RuleField::Mark,        RuleField::Show,
                              RuleField::Monitor};
  const RuleTexts cases[] = {
      Texts("", "", "", ""),           Texts("a|b.exe", "", "", ""),
      Texts("", "A|B", "*|*", "0"),    Texts("x\\y.exe", "A|B", "", "ten"),
      Texts("a.exe", "A", "", "3600"), Texts("", "", "", "3601"),
      Monitor("0", "ten"),             Monitor("7", "", ShowAs::FillMonitor),
  };
  for (const RuleTexts& texts : cases) {
    SCOPED_TRACE(texts.program + " / " + texts.windowClass + " / " + texts.seconds);
    std::optional<RuleTextError> first;
    for (RuleField field : fields) {
      const std::optional<RuleTextError> error = FieldError(texts, field);
      if (error) {
        EXPECT_EQ(error->field, field);
        if (!first) first = error;
      }
    }
    const auto read = ReadRuleTexts(texts);
    if (first) {
      ASSERT_TRUE(std::holds_alternative<RuleTextError>(read));
      EXPECT_EQ(std::get<RuleTextError>(read), *first);
    } else {
      EXPECT_TRUE(std::holds_alternative<WindowRule>(read));
    }
  }
  EXPECT_FALSE(FieldError(Texts("a|b.exe", "", "", "0"), RuleField::WindowClass));
  EXPECT_TRUE(FieldError(Texts("a|b.exe", "", "", "0"), RuleField::Seconds));
}

TEST(RuleTexts, ValidTextsGiveTheRuleAndShowAsThemselves) {
  const struct {
    RuleTexts texts;
    WindowRule rule;
  } cases[] = {
      {Texts("", "", "", ""), {}},
      {Texts("chrome.exe", "Chrome_WidgetWin_1", "Traffic*", "60"),
       {"chrome.exe", "Chrome_WidgetWin_1", "Traffic*", 60, RuleMark::None, false}},
      {Texts("", "", "a | b", "1", RuleMark::Unchecked),
       {"", "", "a | b", 1, RuleMark::Unchecked, false}},
      {Texts("notepad.exe", "", "*", "3600", RuleMark::Checked),
       {"notepad.exe", "", "*", 3600, RuleMark::Checked, false}},
      {Texts("", "", "", "0060"), {"", "", "", 60, RuleMark::None, false}},
      {Monitor("", "", ShowAs::Maximized), Placing(ShowAs::Maximized, std::nullopt)},
      {Monitor("3", "", ShowAs::FillMonitor), Placing(ShowAs::FillMonitor, 3)},
      {Monitor("999"), Placing(ShowAs::AsItIs, 999)},
      {Monitor("02"), Placing(ShowAs::AsItIs, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts.program + "|" + c.texts.windowClass + "|" + c.texts.caption + "|" +
                 c.texts.seconds);
    const auto read = ReadRuleTexts(c.texts);
    ASSERT_TRUE(std::holds_alternative<WindowRule>(read));
    EXPECT_EQ(std::get<WindowRule>(read), c.rule);
    EXPECT_EQ(ReadRuleTexts(TextsOfRule(c.rule)), read);
  }
  EXPECT_EQ(MarkText(RuleMark::None), "");
  EXPECT_EQ(MarkText(RuleMark::Checked), "Checked");
  EXPECT_EQ(MarkText(RuleMark::Unchecked), "Unchecked");
  EXPECT_EQ(SecondsText(std::nullopt), "");
  EXPECT_EQ(SecondsText(15), "15");
  EXPECT_EQ(ShowText(ShowAs::AsItIs), "As It Is");
  EXPECT_EQ(ShowText(ShowAs::Maximized), "Maximized");
  EXPECT_EQ(ShowText(ShowAs::FillMonitor), "Fill The Monitor");
  EXPECT_EQ(MonitorText(std::nullopt), "");
  EXPECT_EQ(MonitorText(2), "2");
}

TEST(RuleTexts, AWindowsRuleIsReplacedOrGoesOnTop) {
  const WindowRule a{"a.exe", "", "", 5, RuleMark::None, true};
  const WindowRule b{"b.exe", "", "", 6, RuleMark::None, false};
  const WindowRule edited{"b.exe", "", "Main", 9, RuleMark::Checked, false};

  std::vector<WindowRule> rules{a, b};
  PutWindowRule(rules, 1, edited);
  EXPECT_EQ(rules, (std::vector<WindowRule>{a, edited}));

  rules = {a, b};
  // Index -1 stands for a window that has no rule yet. The edited rule goes above a and b, so it
  // is the first in list order.
  PutWindowRule(rules, -1, edited);
  EXPECT_EQ(rules, (std::vector<WindowRule>{edited, a, b}));

  rules = {};
  PutWindowRule(rules, -1, edited);
  EXPECT_EQ(rules, std::vector<WindowRule>{edited});
}

}  // namespace
}  // namespace gyrandel
