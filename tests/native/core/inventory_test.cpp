#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/inventory.h"
#include "tests/fakes/fake_desktop.h"

namespace gyrandel {
namespace {

using fakes::FakeDesktop;
using fakes::FakeWindow;

constexpr WindowHandle kMain = 1;
constexpr WindowHandle kApplication = 2;
constexpr WindowHandle kIdle = 3;
constexpr WindowHandle kUnderTest = 100;
constexpr std::uint32_t kOwnProcess = 4242;

enum class Fate { MainOnly, Child, Hidden, Minimized, Untitled, ClassExcluded, Listed };

struct ClassEntry {
  std::string text;
  bool checked;
};

struct FateCase {
  const char* name;
  FakeWindow window;
  Fate expected;
  bool excludeMinimized = true;
  bool idleExists = true;
  std::vector<ClassEntry> excluded = {};
  friend void PrintTo(const FateCase& c, std::ostream* out) { *out << c.name; }
};

FakeWindow Plain(WindowHandle handle = kUnderTest) { return {handle, "TNotepad", "Notes"}; }
FakeWindow With(FakeWindow w, auto change) {
  change(w);
  return w;
}

class InventoryFateTest : public testing::TestWithParam<FateCase> {};

// One window besides the main window; its fate is read back from the counters and the lines.
TEST_P(InventoryFateTest, ClassifiesByFirstTestThatApplies) {
  const FateCase& c = GetParam();
  FakeDesktop desktop;
  FakeWindow main{kMain, "TMainForm", "Gyrandel"};
  main.processId = kOwnProcess;
  desktop.Add(main);
  if (c.window.handle != kMain) desktop.Add(c.window);
  std::vector<WindowHandle> titlesRead;
  desktop.onTitleRead = [&](WindowHandle w) { titlesRead.push_back(w); };

  InMemoryCheckableList excluded;
  for (const auto& entry : c.excluded) excluded.Append(entry.text, {}, entry.checked, 0);
  ExcludedClassIndex excludedIndex(excluded);
  InventoryInputs inputs;
  inputs.mainWindow = kMain;
  inputs.applicationWindow = kApplication;
  inputs.idleWindow = c.idleExists ? kIdle : 0;
  inputs.ownProcessId = kOwnProcess;
  inputs.excludeMinimized = c.excludeMinimized;
  inputs.excludedClasses = &excludedIndex;

  WindowInventory inventory;
  inventory.Take(desktop, inputs);
  const InventoryCounters& n = inventory.Counters();

  EXPECT_EQ(n.processed, c.expected == Fate::MainOnly ? 1 : 2);
  EXPECT_EQ(n.child, c.expected == Fate::Child ? 1 : 0);
  EXPECT_EQ(n.hidden, c.expected == Fate::Hidden ? 1 : 0);
  EXPECT_EQ(n.minimized, c.expected == Fate::Minimized ? 1 : 0);
  EXPECT_EQ(n.untitled, c.expected == Fate::Untitled ? 1 : 0);
  EXPECT_EQ(n.classExcluded, c.expected == Fate::ClassExcluded ? 1 : 0);
  if (c.expected == Fate::Listed) {
    EXPECT_EQ(inventory.WindowLines(),
              std::vector<std::string>{HandleText(c.window.handle) + "\t" + c.window.className + "\t" + c.window.title});
  } else {
    EXPECT_TRUE(inventory.WindowLines().empty());
  }
  // Only a candidate's title is read.
  const bool candidate = c.expected == Fate::Untitled || c.expected == Fate::ClassExcluded ||
                         c.expected == Fate::Listed;
  EXPECT_EQ(titlesRead, candidate ? std::vector<WindowHandle>{c.window.handle}
                                  : std::vector<WindowHandle>{});
}

INSTANTIATE_TEST_SUITE_P(
    Inventory, InventoryFateTest,
    testing::Values(
        FateCase{"MainWindowCountedAsProcessedOnly", {kMain, "TMainForm", "Gyrandel"},
                 Fate::MainOnly},
        FateCase{"ApplicationWindowIsChild", With(Plain(kApplication), [](auto& w) {
                   w.visible = false;
                 }), Fate::Child},
        FateCase{"IdleNoticeIsChild", Plain(kIdle), Fate::Child},
        FateCase{"IdleTestSkippedBeforeNoticeExists", Plain(kIdle), Fate::Listed, true, false},
        FateCase{"OwnProcessWindowIsChild",
                 With(Plain(), [](auto& w) { w.processId = kOwnProcess; }), Fate::Child},
        FateCase{"OwnProcessBeforeVisibility", With(Plain(), [](auto& w) {
                   w.processId = kOwnProcess;
                   w.visible = false;
                 }), Fate::Child},
        FateCase{"OtherProcessIsListed",
                 With(Plain(), [](auto& w) { w.processId = kOwnProcess + 1; }), Fate::Listed},
        FateCase{"ParentBeforeVisibility",
                 With(Plain(), [](auto& w) { w.parent = 7; w.visible = false; }), Fate::Child},
        FateCase{"HiddenBeforeMinimized",
                 With(Plain(), [](auto& w) { w.visible = false; w.iconic = true; }), Fate::Hidden},
        FateCase{"CloakedIsHidden", With(Plain(), [](auto& w) { w.cloaked = true; }),
                 Fate::Hidden},
        FateCase{"CloakedAndMinimizedIsHidden",
                 With(Plain(), [](auto& w) { w.cloaked = true; w.iconic = true; }), Fate::Hidden},
        FateCase{"CloakedChildIsChild",
                 With(Plain(), [](auto& w) { w.cloaked = true; w.parent = 7; }), Fate::Child},
        FateCase{"MinimizedWhileExcluded", With(Plain(), [](auto& w) { w.iconic = true; }),
                 Fate::Minimized},
        FateCase{"MinimizedBeforeUntitled",
                 With(Plain(), [](auto& w) { w.iconic = true; w.title = ""; }), Fate::Minimized},
        FateCase{"MinimizedListedWhenOptionClear",
                 With(Plain(), [](auto& w) { w.iconic = true; }), Fate::Listed, false},
        FateCase{"EmptyTitleIsUntitled", With(Plain(), [](auto& w) { w.title = ""; }),
                 Fate::Untitled},
        FateCase{"DesktopIsUntitled", {kUnderTest, "Progman", "Program Manager"}, Fate::Untitled},
        FateCase{"DesktopTitleIsCaseSensitive", {kUnderTest, "Progman", "program manager"},
                 Fate::Listed},
        FateCase{"UntitledBeforeClassExcluded", {kUnderTest, "TFoo", ""}, Fate::Untitled, true,
                 true, {{"TFoo", true}}},
        FateCase{"ClassInsideCheckedEntry", {kUnderTest, "App", "x"}, Fate::ClassExcluded, true,
                 true, {{"TApplication", true}}},
        FateCase{"LongerClassThanEntry", {kUnderTest, "TApplicationX", "x"}, Fate::Listed, true,
                 true, {{"TApplication", true}}},
        FateCase{"FirstContainingEntryUnchecked", {kUnderTest, "TFoo", "x"}, Fate::Listed, true,
                 true, {{"TFooBar", false}, {"TFoo", true}}},
        FateCase{"FirstContainingEntryChecked", {kUnderTest, "TFoo", "x"}, Fate::ClassExcluded,
                 true, true, {{"TFoo", true}, {"TFooBar", false}}},
        FateCase{"ExclusionIsCaseSensitive", {kUnderTest, "tfoo", "x"}, Fate::Listed, true, true,
                 {{"TFoo", true}}},
        FateCase{"EmptyClassMatchesNoEntry", {kUnderTest, "", "x"}, Fate::Listed, true, true,
                 {{"TFoo", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Inventory, LinesInEnumerationOrderWithTextsUnchanged) {
  FakeDesktop desktop;
  desktop.Add({4000000000u, "Chrome_WidgetWin_1", "Tab\tin title"});
  desktop.Add({kMain, "TMainForm", "Gyrandel"});
  desktop.Add({65560, "Notepad", "Untitled - Notepad"});
  InventoryInputs inputs;
  inputs.mainWindow = kMain;

  WindowInventory inventory;
  inventory.Take(desktop, inputs);
  EXPECT_EQ(inventory.WindowLines(),
            (std::vector<std::string>{"4000000000\tChrome_WidgetWin_1\tTab\tin title",
                                      "65560\tNotepad\tUntitled - Notepad"}));
}

TEST(Inventory, EachPassReplacesLinesAndCountersAndKeepsTheIdentity) {
  FakeDesktop desktop;
  desktop.Add({kMain, "TMainForm", "Gyrandel"});
  desktop.Add({kApplication, "TApplication", "Gyrandel", false});
  for (WindowHandle h = 10; h < 50; ++h) {
    FakeWindow w{h, h % 5 == 0 ? "Excluded" : "Normal", h % 7 == 0 ? "" : "Title"};
    w.visible = h % 3 != 0;
    w.iconic = h % 4 == 0;
    w.parent = h % 11 == 0 ? 1 : 0;
    w.processId = h % 13 == 0 ? kOwnProcess : 0;
    desktop.Add(w);
  }
  InMemoryCheckableList excluded;
  excluded.Append("Excluded", {}, true, 0);
  ExcludedClassIndex excludedIndex(excluded);
  InventoryInputs inputs;
  inputs.mainWindow = kMain;
  inputs.applicationWindow = kApplication;
  inputs.ownProcessId = kOwnProcess;
  inputs.excludedClasses = &excludedIndex;

  WindowInventory inventory;
  for (int pass = 0; pass < 2; ++pass) {
    inventory.Take(desktop, inputs);
    const InventoryCounters& n = inventory.Counters();
    EXPECT_EQ(n.processed, 42);
    EXPECT_EQ(n.processed, 1 + n.child + n.hidden + n.minimized + n.untitled + n.classExcluded +
                               static_cast<int>(inventory.WindowLines().size()));
    EXPECT_GT(n.child, 1);
    EXPECT_GT(n.hidden, 0);
    EXPECT_GT(n.minimized, 0);
    EXPECT_GT(n.untitled, 0);
    EXPECT_GT(n.classExcluded, 0);
    EXPECT_FALSE(inventory.WindowLines().empty());
  }
  desktop.Remove(10);
  desktop.Remove(11);
  inventory.Take(desktop, inputs);
  EXPECT_EQ(inventory.Counters().processed, 40);
}

TEST(Inventory, ProcessedCaptionAndDetailReport) {
  FakeDesktop desktop;
  desktop.Add({kMain, "TMainForm", "Gyrandel"});
  for (WindowHandle h = 10; h < 46; ++h) desktop.Add({h, "Normal", "Title"});
  InventoryInputs inputs;
  inputs.mainWindow = kMain;
  WindowInventory inventory;
  inventory.Take(desktop, inputs);
  EXPECT_EQ(ProcessedCaption(inventory.Counters()), "37 windows processed");

  InventoryCounters n;
  n.processed = 40;
  n.child = 5;
  n.hidden = 20;
  n.minimized = 1;
  n.untitled = 2;
  n.classExcluded = 3;
  EXPECT_EQ(DetailReport(n, 8),
            "Detail of the 41 windows processed\n"
            "5 child, 20 hidden, 1 minimized, 2 untitled, 3 class excluded, 8 listed, Gyrandel, "
            "and this one.");
}

}  // namespace
}  // namespace gyrandel
