#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/rotation_list.h"

namespace gyrandel {
namespace {

struct Entry {
  std::string handle;
  std::string className;
  std::string title;
  bool checked;
  friend bool operator==(const Entry&, const Entry&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{" << e.handle << ", " << e.className << ", " << e.title << ", "
               << (e.checked ? "checked" : "unchecked") << "}";
  }
};

InMemoryCheckableList ListOf(const std::vector<Entry>& entries) {
  InMemoryCheckableList list;
  for (const auto& e : entries) list.Append("", {e.handle, e.className, e.title}, e.checked, 0);
  return list;
}

std::vector<Entry> EntriesOf(const InMemoryCheckableList& list) {
  std::vector<Entry> entries;
  for (const auto& row : list.Rows()) {
    EXPECT_EQ(row.caption, "");
    EXPECT_EQ(row.subItems.size(), 3u);
    entries.push_back({row.subItems.at(0), row.subItems.at(1), row.subItems.at(2), row.checked});
  }
  return entries;
}

struct MergeCase {
  const char* name;
  std::vector<Entry> before;
  std::vector<std::string> lines;
  bool includeNewWindows;
  std::vector<Entry> after;
  friend void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.name; }
};

class MergeTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, FollowsTheLines) {
  const MergeCase& c = GetParam();
  InMemoryCheckableList list = ListOf(c.before);
  MergeWindowLines(c.lines, list, c.includeNewWindows);
  EXPECT_EQ(EntriesOf(list), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    RotationList, MergeTest,
    testing::Values(
        MergeCase{"StartFillsCheckedByDefault",
                  {},
                  {"10\tA\tOne", "20\tB\tTwo"},
                  true,
                  {{"10", "A", "One", true}, {"20", "B", "Two", true}}},
        MergeCase{"NewWindowsUncheckedWhenOptionClear",
                  {{"10", "A", "One", true}},
                  {"10\tA\tOne", "20\tB\tTwo"},
                  false,
                  {{"10", "A", "One", true}, {"20", "B", "Two", false}}},
        MergeCase{"KnownRowsKeepPlaceAndCheckTakeTitle",
                  {{"20", "B", "Old", false}, {"10", "A", "One", true}},
                  {"10\tA\tOne", "20\tZ\tNew"},
                  true,
                  {{"20", "B", "New", false}, {"10", "A", "One", true}}},
        MergeCase{"AppendsAfterKeptRows",
                  {{"10", "A", "One", false}},
                  {"30\tC\tThree", "10\tA\tOne"},
                  true,
                  {{"10", "A", "One", false}, {"30", "C", "Three", true}}},
        MergeCase{"DeletesVanishedFirstMiddleLast",
                  {{"10", "A", "x", true}, {"20", "B", "y", false}, {"30", "C", "z", true},
                   {"40", "D", "w", false}, {"50", "E", "v", true}},
                  {"20\tB\ty", "40\tD\tw"},
                  true,
                  {{"20", "B", "y", false}, {"40", "D", "w", false}}},
        MergeCase{"NoLinesEmptiesTheList", {{"10", "A", "x", true}}, {}, true, {}},
        MergeCase{"TitleHoldingTabKeptWhole",
                  {},
                  {"7\tC\tTab\there"},
                  true,
                  {{"7", "C", "Tab\there", true}}},
        // A substring match would take handle 12 for row 5123 and keep it under the wrong handle.
        MergeCase{"HandleInsideLongerHandle",
                  {{"5123", "Edit", "Notes", false}},
                  {"12\tEdit\tReport"},
                  true,
                  {{"12", "Edit", "Report", true}}},
        MergeCase{"HandleInsideTitle",
                  {{"77", "Notepad", "Invoice 12", false}},
                  {"12\tExcel\tSheet"},
                  true,
                  {{"12", "Excel", "Sheet", true}}},
        MergeCase{"ClosedRowNotKeptAliveByLongerHandle",
                  {{"12", "A", "x", true}, {"5123", "B", "y", true}},
                  {"5123\tB\ty"},
                  true,
                  {{"5123", "B", "y", true}}},
        MergeCase{"ClosedRowNotKeptAliveByClass",
                  {{"3", "A", "x", true}},
                  {"40\tWin32\ty"},
                  true,
                  {{"40", "Win32", "y", true}}},
        // Equal counts do not prove the same set when a line repeats a handle.
        MergeCase{"RepeatedLineDoesNotShieldVanishedRow",
                  {{"10", "A", "x", true}, {"20", "B", "y", true}},
                  {"10\tA\tx", "10\tA\tx2"},
                  true,
                  {{"10", "A", "x2", true}}},
        MergeCase{"RepeatedNewLineAppendsOnce",
                  {},
                  {"10\tA\tx", "10\tA\tx2"},
                  true,
                  {{"10", "A", "x2", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RotationList, CountEligibleWindowsCountsCheckedRows) {
  const std::vector<std::pair<std::vector<bool>, int>> cases = {
      {{}, 0}, {{false, false}, 0}, {{true}, 1}, {{true, false, true, true}, 3}};
  for (const auto& [checks, expected] : cases) {
    InMemoryCheckableList list;
    for (bool checked : checks) list.Append("", {"1", "A", "x"}, checked, 0);
    EXPECT_EQ(CountEligibleWindows(list), expected) << checks.size() << " rows";
  }
}

TEST(RotationList, FindWindowRowMatchesWholeHandleOnly) {
  const auto list = ListOf({{"5123", "Edit", "Invoice 12", true},
                            {"120", "A", "x", true},
                            {"12", "B", "y", true},
                            {"0", "C", "z", true}});
  EXPECT_EQ(FindWindowRow(list, 12), 2);
  EXPECT_EQ(FindWindowRow(list, 5123), 0);
  EXPECT_EQ(FindWindowRow(list, 51), -1);
  EXPECT_EQ(FindWindowRow(list, 0), -1);
  EXPECT_EQ(FindWindowRow(InMemoryCheckableList{}, 12), -1);
}

// A list control that refuses to take some rows (out of memory), as LVM_INSERTITEM answers -1.
class RefusingList final : public CheckableList {
 public:
  explicit RefusingList(int refusals) : refusals_(refusals) {}
  int Count() const override { return rows_.Count(); }
  std::string Caption(int i) const override { return rows_.Caption(i); }
  int SubItemCount(int i) const override { return rows_.SubItemCount(i); }
  std::string SubItem(int i, int s) const override { return rows_.SubItem(i, s); }
  void SetSubItem(int i, int s, const std::string& t) override { rows_.SetSubItem(i, s, t); }
  bool Checked(int i) const override { return rows_.Checked(i); }
  void SetChecked(int i, bool c) override { rows_.SetChecked(i, c); }
  std::uint32_t Data(int i) const override { return rows_.Data(i); }
  void SetData(int i, std::uint32_t d) override { rows_.SetData(i, d); }
  int Append(const std::string& caption, const std::vector<std::string>& subItems, bool checked,
             std::uint32_t data) override {
    if (refusals_ > 0) {
      --refusals_;
      return -1;
    }
    return rows_.Append(caption, subItems, checked, data);
  }
  void Delete(int i) override { rows_.Delete(i); }
  const InMemoryCheckableList& Rows() const { return rows_; }

 private:
  InMemoryCheckableList rows_;
  int refusals_;
};

// A refused row is not indexed (the in-memory rows throw on a bad index): the window is missing
// from this pass and joins at the next one, the others are listed as usual.
TEST(RotationList, ARowTheListRefusesJoinsAtTheNextPass) {
  const std::vector<std::string> lines = {"10\tA\tfirst", "20\tB\tsecond", "30\tC\tthird"};
  RefusingList list(1);
  MergeWindowLines(lines, list, true);
  EXPECT_EQ(EntriesOf(list.Rows()),
            (std::vector<Entry>{{"20", "B", "second", true}, {"30", "C", "third", true}}));
  MergeWindowLines(lines, list, false);
  EXPECT_EQ(EntriesOf(list.Rows()),
            (std::vector<Entry>{
                {"20", "B", "second", true}, {"30", "C", "third", true}, {"10", "A", "first", false}}));
}

}  // namespace
}  // namespace gyrandel
