#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/checkable_list.h"
#include "core/excluded_class_index.h"

namespace gyrandel {
namespace {

// Rows anyone may edit in place (the caption too, as a label edit does), counting every read of a
// row so that a test can tell whether the index went back to the list.
class EditableList final : public CheckableList {
 public:
  struct Row {
    std::string caption;
    std::vector<std::string> subItems;
    bool checked = false;
  };
  std::vector<Row> rows;
  mutable int rowReads = 0;

  int Count() const override { return static_cast<int>(rows.size()); }
  std::string Caption(int index) const override {
    ++rowReads;
    return rows.at(index).caption;
  }
  int SubItemCount(int index) const override {
    return static_cast<int>(rows.at(index).subItems.size());
  }
  std::string SubItem(int index, int subItem) const override {
    return rows.at(index).subItems.at(subItem);
  }
  void SetSubItem(int index, int subItem, const std::string& text) override {
    rows.at(index).subItems.at(subItem) = text;
  }
  bool Checked(int index) const override {
    ++rowReads;
    return rows.at(index).checked;
  }
  void SetChecked(int index, bool checked) override { rows.at(index).checked = checked; }
  std::uint32_t Data(int) const override { return 0; }
  void SetData(int, std::uint32_t) override {}
  int Append(const std::string& caption, const std::vector<std::string>& subItems, bool checked,
             std::uint32_t) override {
    rows.push_back({caption, subItems, checked});
    return Count() - 1;
  }
  void Delete(int index) override { rows.erase(rows.begin() + index); }
};

// The rule as it reads the list itself.
bool LinearRule(const std::string& className, const CheckableList& list) {
  const int entry = FindItemContaining(className, list);
  return entry >= 0 && list.Checked(entry);
}

struct RuleCase {
  const char* name;
  std::vector<EditableList::Row> rows;
  std::string className;
  bool excluded;
  friend void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }
};

class ExcludedClassRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(ExcludedClassRuleTest, AnswersAsTheListItselfWould) {
  const RuleCase& c = GetParam();
  EditableList list;
  list.rows = c.rows;
  ExcludedClassIndex index(list);
  ASSERT_EQ(LinearRule(c.className, list), c.excluded);
  EXPECT_EQ(index.Excludes(c.className), c.excluded);
  // The second answer comes from the memo.
  EXPECT_EQ(index.Excludes(c.className), c.excluded);
}

INSTANTIATE_TEST_SUITE_P(
    ExcludedClassIndex, ExcludedClassRuleTest,
    testing::Values(
        RuleCase{"WholeCaption", {{"TFoo", {}, true}}, "TFoo", true},
        RuleCase{"InsideCheckedEntry", {{"TApplication", {}, true}}, "App", true},
        RuleCase{"InsideClearedEntry", {{"TApplication", {}, false}}, "App", false},
        RuleCase{"LongerThanEntry", {{"TApplication", {}, true}}, "TApplicationX", false},
        RuleCase{"CaseSensitive", {{"TFoo", {}, true}}, "tfoo", false},
        RuleCase{"FirstEntryClearedDecides", {{"TFooBar", {}, false}, {"TFoo", {}, true}}, "TFoo",
                 false},
        RuleCase{"FirstEntryCheckedDecides", {{"TFoo", {}, true}, {"TFooBar", {}, false}}, "TFoo",
                 true},
        RuleCase{"LaterEntryOnly", {{"TButton", {}, false}, {"TEdit", {}, true}}, "Edit", true},
        RuleCase{"Absent", {{"TEdit", {}, true}}, "Memo", false},
        RuleCase{"EmptyNameMatchesNothing", {{"TFoo", {}, true}}, "", false},
        RuleCase{"EmptyEntryHoldsNoName", {{"", {}, true}}, "TFoo", false},
        RuleCase{"EmptyList", {}, "TFoo", false},
        RuleCase{"AcrossCrLfOfSubItems", {{"A", {"B", "C"}, true}}, "B\r\nC", true},
        RuleCase{"CrLfAloneInsideSubItems", {{"A", {"B"}, true}}, "\r\n", true},
        RuleCase{"NoCrLfAfterCaption", {{"TFoo", {}, true}}, "TFoo\r\n", false},
        RuleCase{"CaptionRunsIntoSubItem", {{"TFoo", {"Bar"}, true}}, "FooBar", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChangeCase {
  const char* name;
  std::function<void(EditableList&)> change;
  bool before;
  bool after;
  friend void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }
};

class ExcludedClassChangeTest : public testing::TestWithParam<ChangeCase> {};

// Entries "TFooBar" (cleared) then "TFoo" (checked); the class asked is "TFoo".
TEST_P(ExcludedClassChangeTest, AChangeIsSeenOnceTheIndexIsInvalidated) {
  const ChangeCase& c = GetParam();
  EditableList list;
  list.rows = {{"TFooBar", {}, false}, {"TFoo", {}, true}};
  ExcludedClassIndex index(list);
  ASSERT_EQ(index.Excludes("TFoo"), c.before);
  c.change(list);
  ASSERT_EQ(LinearRule("TFoo", list), c.after);
  // Until told, the index answers from its snapshot: it does not read the list per window.
  EXPECT_EQ(index.Excludes("TFoo"), c.before);
  index.Invalidate();
  EXPECT_EQ(index.Excludes("TFoo"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    ExcludedClassIndex, ExcludedClassChangeTest,
    testing::Values(
        ChangeCase{"CheckFirstEntry", [](EditableList& l) { l.SetChecked(0, true); }, false, true},
        ChangeCase{"DeleteFirstEntry", [](EditableList& l) { l.Delete(0); }, false, true},
        ChangeCase{"EditFirstEntry", [](EditableList& l) { l.rows[0].caption = "TBar"; }, false,
                   true},
        ChangeCase{"ClearAndDeleteAll",
                   [](EditableList& l) { l.rows.clear(); }, false, false},
        ChangeCase{"LoadNewList",
                   [](EditableList& l) {
                     l.rows = {{"XTFoo", {}, true}, {"TFooBar", {}, false}};
                   },
                   false, true},
        ChangeCase{"AddBeforeAsFirst",
                   [](EditableList& l) { l.rows.insert(l.rows.begin(), {"TFo", {"o"}, true}); },
                   false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExcludedClassIndex, ReadsTheRowsOncePerChangeNotPerQuestion) {
  EditableList list;
  for (int i = 0; i < 100; ++i) list.Append("TClass" + std::to_string(i), {}, i % 2 == 0, 0);
  ExcludedClassIndex index(list);
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < 200; ++i) index.Excludes("Window" + std::to_string(i % 7));
    EXPECT_TRUE(index.Excludes("TClass42"));
    EXPECT_FALSE(index.Excludes("TClass43"));
  }
  EXPECT_EQ(list.rowReads, 200);  // one caption and one check mark per row
  list.SetChecked(42, false);
  index.Invalidate();
  EXPECT_FALSE(index.Excludes("TClass42"));
  EXPECT_EQ(list.rowReads, 400);
}

// More distinct names than the memo keeps (class names with addresses in them): it starts over
// and every answer stays right.
TEST(ExcludedClassIndex, AnswersStayRightPastTheMemoBound) {
  EditableList list;
  list.Append("Afx:400000:8:123", {}, true, 0);
  list.Append("Afx:400000:8:1", {}, false, 0);
  ExcludedClassIndex index(list);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 20000; ++i) {
      const std::string name = "Afx:400000:8:" + std::to_string(i);
      ASSERT_EQ(index.Excludes(name), LinearRule(name, list)) << name;
    }
  }
  EXPECT_TRUE(index.Excludes("Afx:400000:8:1"));  // held by both entries: the first decides
  EXPECT_FALSE(index.Excludes("Afx:400000:8:2"));
}

// Short texts of a few letters and CR LF, so that names often sit inside several entries, across
// sub-items, or at their edges; then changes made through the list's own calls.
TEST(ExcludedClassIndex, AgreesWithTheListOverManyListsAndChanges) {
  std::mt19937 random(20261222);
  const std::string letters = "ab\r\n";
  auto text = [&](int maxLength) {
    std::string t;
    const int length = std::uniform_int_distribution<int>(0, maxLength)(random);
    for (int i = 0; i < length; ++i) t += letters[random() % letters.size()];
    return t;
  };
  int excludedAnswers = 0;
  for (int round = 0; round < 300; ++round) {
    EditableList list;
    const int rows = std::uniform_int_distribution<int>(0, 8)(random);
    for (int r = 0; r < rows; ++r) {
      std::vector<std::string> subItems;
      for (int s = static_cast<int>(random() % 3); s > 0; --s) subItems.push_back(text(2));
      list.Append(text(4), subItems, random() % 2 == 0, 0);
    }
    ExcludedClassIndex index(list);
    for (int step = 0; step < 4; ++step) {
      for (int q = 0; q < 20; ++q) {
        const std::string name = text(3);
        const bool expected = LinearRule(name, list);
        ASSERT_EQ(index.Excludes(name), expected) << "round " << round << " step " << step;
        excludedAnswers += expected ? 1 : 0;
      }
      if (list.Count() > 0) {
        const int at = static_cast<int>(random() % list.Count());
        switch (random() % 3) {
          case 0: list.SetChecked(at, !list.Checked(at)); break;
          case 1: list.Delete(at); break;
          default: list.rows[at].caption = text(4); break;
        }
      }
      list.Append(text(3), {}, random() % 2 == 0, 0);
      index.Invalidate();
    }
  }
  // The sweep must have met both answers often to prove anything.
  EXPECT_GT(excludedAnswers, 1000);
}

}  // namespace
}  // namespace gyrandel
