#include "core/row_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/inventory.h"
#include "core/rotation_list.h"
#include "tests/fakes/fake_code_page.h"
#include "tests/fakes/fake_desktop.h"

namespace gyrandel {
namespace {

WindowRule Rule(std::string program, std::string windowClass, std::string caption,
                std::optional<int> seconds = std::nullopt, RuleMark mark = RuleMark::None) {
  return {std::move(program), std::move(windowClass), std::move(caption), seconds, mark, false};
}

std::string Line(WindowHandle handle, const std::string& windowClass, const std::string& title) {
  return HandleText(handle) + "\t" + windowClass + "\t" + title;
}

// Program names from a side table, as the window's process would give them; counts the asks.
struct ProgramTable {
  std::unordered_map<WindowHandle, std::string> names;
  std::unordered_map<WindowHandle, int> asked;

  RowRules::ProgramNameOf Lookup() {
    return [this](WindowHandle window) {
      ++asked[window];
      const auto found = names.find(window);
      return found == names.end() ? std::string() : found->second;
    };
  }
};

std::optional<int> SecondsOf(const RowRules& rows, WindowHandle window) {
  const WindowRule* rule = rows.RuleOf(window);
  if (rule == nullptr) return std::nullopt;
  return rule->seconds;
}

TEST(RowRules, EachListedWindowGetsItsFirstMatchingRule) {
  ProgramTable programs;
  programs.names = {{10, "chrome.exe"}, {20, "notepad.exe"}, {30, "calc.exe"}};
  RowRules rows(programs.Lookup(), nullptr);
  rows.SetRules({Rule("CHROME.EXE", "", "Traffic*", 60), Rule("", "Notepad", "", 5),
                 Rule("chrome.exe", "", "", 2)});
  rows.Update({Line(10, "Chrome_WidgetWin_1", "Traffic map"), Line(20, "Notepad", "a.txt"),
               Line(30, "CalcFrame", "Calculator"), Line(40, "Chrome_WidgetWin_1", "Mail")});
  EXPECT_EQ(SecondsOf(rows, 10), 60);
  EXPECT_EQ(SecondsOf(rows, 20), 5);
  EXPECT_EQ(rows.RuleOf(30), nullptr);
  EXPECT_EQ(rows.RuleOf(40), nullptr);  // no program known for it
  EXPECT_EQ(rows.RuleOf(50), nullptr);  // not listed
  EXPECT_EQ(rows.RuleOf(0), nullptr);

  // A window that is gone is forgotten.
  rows.Update({Line(20, "Notepad", "a.txt")});
  EXPECT_EQ(rows.RuleOf(10), nullptr);
  EXPECT_EQ(SecondsOf(rows, 20), 5);
}

TEST(RowRules, ARuleIsFoundAgainOnlyForANewWindowAChangedCaptionOrChangedRules) {
  ProgramTable programs;
  programs.names = {{10, "chrome.exe"}, {20, "chrome.exe"}, {30, "notepad.exe"}};
  RowRules rows(programs.Lookup(), nullptr);
  rows.SetRules({Rule("chrome.exe", "", "Camera*", 5), Rule("chrome.exe", "", "", 60)});
  std::vector<std::string> lines = {Line(10, "Chrome", "Camera 1"), Line(20, "Chrome", "Map"),
                                    Line(30, "Notepad", "Camera notes")};
  rows.Update(lines);
  EXPECT_EQ(rows.RuleSearches(), 3u);
  for (int pass = 0; pass < 3; ++pass) rows.Update(lines);
  EXPECT_EQ(rows.RuleSearches(), 3u);

  // The caption of window 20 changes: only its rule is found again, and its program is not
  // asked for again.
  lines[1] = Line(20, "Chrome", "Camera 2");
  rows.Update(lines);
  EXPECT_EQ(rows.RuleSearches(), 4u);
  EXPECT_EQ(SecondsOf(rows, 20), 5);

  // A new window.
  programs.names[40] = "chrome.exe";
  lines.push_back(Line(40, "Chrome", "Inbox"));
  rows.Update(lines);
  EXPECT_EQ(rows.RuleSearches(), 5u);
  EXPECT_EQ(SecondsOf(rows, 40), 60);

  // New rules: no window keeps a rule of the old list, and each is found again at the next pass.
  rows.SetRules({Rule("", "Notepad", "", 9)});
  EXPECT_EQ(rows.RuleOf(10), nullptr);
  rows.Update(lines);
  EXPECT_EQ(rows.RuleSearches(), 9u);
  EXPECT_EQ(rows.RuleOf(10), nullptr);
  EXPECT_EQ(SecondsOf(rows, 30), 9);

  for (const auto& [window, times] : programs.asked) EXPECT_EQ(times, 1) << window;
}

TEST(RowRules, NoProgramIsAskedForWhenNoRuleNamesOne) {
  ProgramTable programs;
  RowRules rows(programs.Lookup(), nullptr);
  rows.Update({Line(10, "Notepad", "a.txt")});  // no rules at all
  rows.SetRules({Rule("", "Notepad", "*.txt", 3)});
  rows.Update({Line(10, "Notepad", "a.txt"), Line(20, "Notepad", "b.txt")});
  EXPECT_EQ(SecondsOf(rows, 20), 3);
  EXPECT_TRUE(programs.asked.empty());
  EXPECT_EQ(rows.ProgramLookups(), 0u);
}

TEST(RowRules, AHandleThatComesBackAfterAPassWithoutItStartsAfresh) {
  ProgramTable programs;
  programs.names = {{10, "notepad.exe"}};
  RowRules rows(programs.Lookup(), nullptr);
  rows.SetRules({Rule("notepad.exe", "", "", 5), Rule("calc.exe", "", "", 7)});
  rows.Update({Line(10, "Frame", "Same caption")});
  EXPECT_EQ(SecondsOf(rows, 10), 5);
  rows.Update({});
  // The system hands the handle out again, to a window of another program.
  programs.names[10] = "calc.exe";
  rows.Update({Line(10, "Frame", "Same caption")});
  EXPECT_EQ(SecondsOf(rows, 10), 7);
  EXPECT_EQ(programs.asked[10], 2);
}

TEST(RowRules, WindowTextsInTheCodePageAreMatchedAgainstUtf8Rules) {
  const fakes::Latin1CodePage latin1;
  ProgramTable programs;
  RowRules converting(programs.Lookup(), &latin1);
  RowRules asGiven(programs.Lookup(), nullptr);
  // "Café*" and class "Fenêtre" in UTF-8; the window line in Latin-1, in other letter case.
  const std::vector<WindowRule> rules = {Rule("", "Fen\xC3\xAAtre", "CAF\xC3\xA9*", 4)};
  const std::vector<std::string> lines = {Line(10, "Fen\xEAtre", "caf\xE9 du coin")};
  converting.SetRules(rules);
  asGiven.SetRules(rules);
  converting.Update(lines);
  asGiven.Update(lines);
  EXPECT_EQ(SecondsOf(converting, 10), 4);
  EXPECT_EQ(asGiven.RuleOf(10), nullptr);
}

TEST(RowRules, JoiningRowsTakeTheirRulesMarkAndListedRowsKeepTheirs) {
  fakes::FakeDesktop desktop;
  desktop.Add({1, "Main", "Gyrandel"});
  desktop.Add({10, "Notepad", "notes.txt"});
  desktop.Add({20, "Chrome", "Camera 1"});
  desktop.Add({30, "Chrome", "Map"});
  ProgramTable programs;
  programs.names = {
      {10, "notepad.exe"}, {20, "chrome.exe"}, {30, "chrome.exe"}, {40, "notepad.exe"}};
  RowRules rows(programs.Lookup(), nullptr);
  rows.SetRules({Rule("notepad.exe", "", "", std::nullopt, RuleMark::Unchecked),
                 Rule("", "", "Camera*", 5, RuleMark::Checked)});
  InventoryInputs inputs;
  inputs.mainWindow = 1;
  WindowInventory inventory;
  InMemoryCheckableList list;
  const auto refresh = [&](bool includeNewWindows) {
    inventory.Take(desktop, inputs);
    rows.Update(inventory.WindowLines());
    MergeWindowLines(inventory.WindowLines(), list, [&](std::string_view handle) {
      return rows.JoinCheckMark(handle, includeNewWindows);
    });
  };
  const auto marks = [&] {
    std::vector<std::pair<std::string, bool>> rowsAndMarks;
    for (const auto& row : list.Rows()) rowsAndMarks.emplace_back(row.subItems[0], row.checked);
    return rowsAndMarks;
  };
  using Marks = std::vector<std::pair<std::string, bool>>;

  refresh(false);
  EXPECT_EQ(marks(), (Marks{{"10", false}, {"20", true}, {"30", false}}));

  // The user checks the notepad row; a second notepad window joins, unchecked by its rule even
  // though new windows are now included.
  list.SetChecked(0, true);
  desktop.Add({40, "Notepad", "todo.txt"});
  refresh(true);
  EXPECT_EQ(marks(), (Marks{{"10", true}, {"20", true}, {"30", false}, {"40", false}}));

  // New rules change no mark of a listed row.
  rows.SetRules({Rule("", "", "", std::nullopt, RuleMark::Checked)});
  refresh(false);
  EXPECT_EQ(marks(), (Marks{{"10", true}, {"20", true}, {"30", false}, {"40", false}}));
}

}  // namespace
}  // namespace gyrandel
