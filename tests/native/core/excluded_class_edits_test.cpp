#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/checkable_list.h"
#include "core/excluded_class_edits.h"

namespace gyrandel {
namespace {

// Rows in memory; with `refuse` set the list takes no new row, as a list view out of memory.
class Rows final : public CheckableList {
 public:
  InMemoryCheckableList rows;
  bool refuse = false;

  int Count() const override { return rows.Count(); }
  std::string Caption(int index) const override { return rows.Caption(index); }
  int SubItemCount(int index) const override { return rows.SubItemCount(index); }
  std::string SubItem(int index, int subItem) const override {
    return rows.SubItem(index, subItem);
  }
  void SetSubItem(int index, int subItem, const std::string& text) override {
    rows.SetSubItem(index, subItem, text);
  }
  bool Checked(int index) const override { return rows.Checked(index); }
  void SetChecked(int index, bool checked) override { rows.SetChecked(index, checked); }
  std::uint32_t Data(int index) const override { return rows.Data(index); }
  void SetData(int index, std::uint32_t data) override { rows.SetData(index, data); }
  int Append(const std::string& caption, const std::vector<std::string>& subItems, bool checked,
             std::uint32_t data) override {
    return refuse ? -1 : rows.Append(caption, subItems, checked, data);
  }
  void Delete(int index) override { rows.Delete(index); }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const auto& row : rows.Rows()) captions.push_back(row.caption + (row.checked ? "+" : "-"));
    return captions;
  }
};

TEST(ExcludedClassEdits, EnterChecksTheFirstHolderOrAppendsTheText) {
  using Entered = ExcludedClassEdits::Entered;
  struct Case {
    const char* name;
    std::string text;
    bool refuse;
    Entered entered;
    std::vector<std::string> after;
    // What a pass then answers for Notepad windows.
    bool notepadExcluded;
  };
  const std::vector<Case> cases = {
      {"empty text", "", false, Entered::Nothing, {"TApplication+", "Notepad-", "Note-"}, false},
      {"a part of a row checks that row", "Note", false, Entered::Checked,
       {"TApplication+", "Notepad+", "Note-"}, true},
      {"the first holder is checked", "pad", false, Entered::Checked,
       {"TApplication+", "Notepad+", "Note-"}, true},
      {"case matters", "notepad", false, Entered::Added,
       {"TApplication+", "Notepad-", "Note-", "notepad+"}, false},
      {"a new class is appended checked", "Shell_TrayWnd", false, Entered::Added,
       {"TApplication+", "Notepad-", "Note-", "Shell_TrayWnd+"}, false},
      {"a refused row changes nothing", "Shell_TrayWnd", true, Entered::Refused,
       {"TApplication+", "Notepad-", "Note-"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows rows;
    ExcludedClassEdits edits(rows);
    edits.AddLoaded("TApplication", true);
    edits.AddLoaded("Notepad", false);
    edits.AddLoaded("Note", false);
    EXPECT_FALSE(edits.Index().Excludes("Notepad"));
    rows.refuse = c.refuse;
    EXPECT_EQ(edits.Enter(c.text), c.entered);
    EXPECT_EQ(rows.Captions(), c.after);
    // The passes see the edit at once.
    EXPECT_EQ(edits.Index().Excludes("Notepad"), c.notepadExcluded);
    if (c.entered == Entered::Added) {
      EXPECT_TRUE(edits.Index().Excludes(c.text));
    }
  }
}

TEST(ExcludedClassEdits, OnlyAChangedMarkIsAnEdit) {
  Rows rows;
  ExcludedClassEdits edits(rows);
  edits.AddDefaults();
  EXPECT_EQ(rows.Captions(), (std::vector<std::string>{"TApplication+", "THintWindow+"}));
  // Selection and focus changes report a state change with the mark as it was.
  EXPECT_FALSE(edits.MarkChanged(0));
  rows.SetChecked(0, false);
  EXPECT_TRUE(edits.MarkChanged(0));
  edits.TakeMark(0);
  EXPECT_FALSE(edits.MarkChanged(0));
  rows.SetChecked(0, true);
  EXPECT_TRUE(edits.MarkChanged(0));
  // A row entered by typing is appended unmarked and then checked: that check is the edit.
  ASSERT_EQ(edits.Enter("Progman"), ExcludedClassEdits::Entered::Added);
  EXPECT_TRUE(edits.MarkChanged(2));
}

TEST(ExcludedClassEdits, DeleteSelectsTheRowThatTookItsPlace) {
  struct Case {
    int deleted;
    int selected;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {0, 0, {"B+", "C+"}},
      {1, 1, {"A+", "C+"}},
      {2, 1, {"A+", "B+"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    Rows rows;
    ExcludedClassEdits edits(rows);
    for (const char* caption : {"A", "B", "C"}) edits.AddLoaded(caption, true);
    EXPECT_TRUE(edits.Index().Excludes(std::string(1, static_cast<char>('A' + c.deleted))));
    EXPECT_EQ(edits.Delete(c.deleted), c.selected);
    EXPECT_EQ(rows.Captions(), c.after);
    EXPECT_FALSE(edits.Index().Excludes(std::string(1, static_cast<char>('A' + c.deleted))));
  }
  Rows rows;
  ExcludedClassEdits edits(rows);
  edits.AddLoaded("Only", true);
  EXPECT_EQ(edits.Delete(0), -1);
}

TEST(ExcludedClassEdits, ClearAndLoadReplaceTheRowsTheIndexReads) {
  Rows rows;
  ExcludedClassEdits edits(rows);
  edits.AddDefaults();
  EXPECT_TRUE(edits.Index().Excludes("TApplication"));
  edits.Clear();
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_FALSE(edits.Index().Excludes("TApplication"));
  edits.AddLoaded("TApplication", false);
  edits.AddLoaded("Edit", true);
  EXPECT_FALSE(edits.Index().Excludes("TApplication"));
  EXPECT_TRUE(edits.Index().Excludes("Edit"));
  // The data word holds the loaded mark: loading is no edit.
  EXPECT_FALSE(edits.MarkChanged(0));
  EXPECT_FALSE(edits.MarkChanged(1));
}

}  // namespace
}  // namespace gyrandel
