#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/checkable_list.h"
#include "core/window_system.h"
#include "tests/fakes/fake_desktop.h"

namespace gyrandel {
namespace {

InMemoryCheckableList ListOf(const std::vector<InMemoryCheckableList::Row>& rows) {
  InMemoryCheckableList list;
  for (const auto& row : rows) list.Append(row.caption, row.subItems, row.checked, row.data);
  return list;
}

TEST(SearchText, CaptionThenEachSubItemWithCrLf) {
  const auto list = ListOf({{"", {"5123", "Edit", "Notes"}}, {"TFoo", {}}, {"A", {"b"}}});
  EXPECT_EQ(SearchText(list, 0), "5123\r\nEdit\r\nNotes\r\n");
  EXPECT_EQ(SearchText(list, 1), "TFoo");
  EXPECT_EQ(SearchText(list, 2), "Ab\r\n");
}

struct ItemCase {
  const char* name;
  std::vector<InMemoryCheckableList::Row> rows;
  std::string key;
  int expected;
  friend void PrintTo(const ItemCase& c, std::ostream* out) { *out << c.name; }
};

class FindItemContainingTest : public testing::TestWithParam<ItemCase> {};

TEST_P(FindItemContainingTest, FindsFirstRowHoldingKey) {
  const ItemCase& c = GetParam();
  EXPECT_EQ(FindItemContaining(c.key, ListOf(c.rows)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, FindItemContainingTest,
    testing::Values(
        ItemCase{"InsideLongerNumber", {{"", {"5123", "Edit", "Notes"}}}, "12", 0},
        ItemCase{"FirstOfTwoMatches", {{"TEdit", {}}, {"Edit", {}}}, "Edit", 0},
        ItemCase{"LaterRowOnly", {{"TButton", {}}, {"TEdit", {}}}, "Edit", 1},
        ItemCase{"CaseSensitive", {{"TEdit", {}}}, "edit", -1},
        ItemCase{"Absent", {{"TEdit", {}}}, "Memo", -1},
        ItemCase{"EmptyKeyMatchesNothing", {{"TEdit", {}}}, "", -1},
        ItemCase{"EmptyList", {}, "Edit", -1},
        ItemCase{"AcrossCrLf", {{"", {"A", "B"}}}, "A\r\nB", 0},
        ItemCase{"InsideTitle", {{"", {"77", "Notepad", "Invoice 12"}}}, "12", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
  const char* name;
  std::vector<std::string> lines;
  std::string key;
  int expected;
  friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

class FindLineContainingTest : public testing::TestWithParam<LineCase> {};

TEST_P(FindLineContainingTest, FindsFirstLineHoldingKey) {
  const LineCase& c = GetParam();
  EXPECT_EQ(FindLineContaining(c.key, c.lines), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, FindLineContainingTest,
    testing::Values(LineCase{"Whole", {"1\tA\tx", "2\tB\ty"}, "2\tB\ty", 1},
                    LineCase{"InsideLongerNumber", {"5123\tEdit\tNotes"}, "12", 0},
                    LineCase{"FirstOfTwo", {"a12", "b12"}, "12", 0},
                    LineCase{"CaseSensitive", {"Notes"}, "notes", -1},
                    LineCase{"EmptyKeyMatchesNothing", {"x"}, "", -1},
                    LineCase{"EmptyList", {}, "x", -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct SplitCase {
  const char* name;
  std::string text;
  std::string field;
  std::string rest;
  friend void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }
};

class SplitFirstFieldTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitFirstFieldTest, ReturnsFieldAndKeepsRest) {
  const SplitCase& c = GetParam();
  std::string text = c.text;
  EXPECT_EQ(SplitFirstField(text, '\t'), c.field);
  EXPECT_EQ(text, c.rest);
}

INSTANTIATE_TEST_SUITE_P(Lookups, SplitFirstFieldTest,
                         testing::Values(SplitCase{"NoSeparator", "Notes", "Notes", ""},
                                         SplitCase{"TwoSeparators", "12\tEdit\tA\tB", "12",
                                                   "Edit\tA\tB"},
                                         SplitCase{"LeadingSeparator", "\tEdit", "", "Edit"},
                                         SplitCase{"TrailingSeparator", "12\t", "12", ""},
                                         SplitCase{"Empty", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HandleText, UnsignedDecimalWithoutLeadingZeros) {
  const std::vector<std::pair<WindowHandle, std::string>> cases = {
      {0, "0"}, {7, "7"}, {65560, "65560"}, {0x80000000u, "2147483648"}, {0xFFFFFFFFu, "4294967295"}};
  for (const auto& [handle, text] : cases) EXPECT_EQ(HandleText(handle), text) << handle;
}

TEST(SendAltEscape, AltDownEscDownEscUpAltUpWithScanCodeOne) {
  fakes::FakeDesktop desktop;
  SendAltEscape(desktop);
  EXPECT_EQ(desktop.calls, fakes::AltEscapeCalls());
}

TEST(InMemoryCheckableList, RowsKeepOrderAcrossDeleteAndGrowCells) {
  auto list = ListOf({{"a", {}, true, 1}, {"b", {"x"}, false, 2}, {"c", {}, true, 3}});
  list.Delete(1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Caption(0), "a");
  EXPECT_EQ(list.Caption(1), "c");
  EXPECT_EQ(list.Data(1), 3u);
  EXPECT_EQ(list.SubItem(1, 4), "");
  list.SetSubItem(1, 2, "t");
  EXPECT_EQ(list.SubItemCount(1), 3);
  EXPECT_EQ(SearchText(list, 1), "c\r\n\r\nt\r\n");
  EXPECT_THROW(list.Delete(2), std::out_of_range);
  EXPECT_THROW(list.Checked(-1), std::out_of_range);
}

}  // namespace
}  // namespace gyrandel
