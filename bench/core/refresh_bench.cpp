// Cost of one refresh (inventory pass + merge) in the steady state, where the list already holds
// every window: the merge by exact handle side by side with a merge that looks handles up as
// substrings, kept here only for comparison; and the refresh with 0 and with 4096 excluded
// classes (the bound), none of which holds a listed window's class.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/checkable_list.h"
#include "core/excluded_class_index.h"
#include "core/inventory.h"
#include "core/rotation_list.h"
#include "bench/core/letters.h"
#include "tests/fakes/fake_desktop.h"

namespace gyrandel {
namespace {

using bench::Letters;

constexpr WindowHandle kMain = 1;

// The merge that looks handles up as substrings of whole rows and lines: one scan of the rows per
// line, one scan of the lines per row when the counts differ.
void SubstringMerge(const std::vector<std::string>& windowLines, CheckableList& windowList,
                    bool includeNewWindows) {
  for (const std::string& windowLine : windowLines) {
    std::string line = windowLine;
    std::string handle = SplitFirstField(line, '\t');
    const int entry = FindItemContaining(handle, windowList);
    if (entry >= 0) {
      SplitFirstField(line, '\t');
      windowList.SetSubItem(entry, kTitleColumn, line);
    } else {
      std::string className = SplitFirstField(line, '\t');
      windowList.Append("", {handle, className, line}, includeNewWindows, 0);
    }
  }
  if (static_cast<int>(windowLines.size()) == windowList.Count()) return;
  for (int i = windowList.Count() - 1; i >= 0; --i) {
    if (FindLineContaining(windowList.SubItem(i, kHandleColumn), windowLines) < 0) {
      windowList.Delete(i);
    }
  }
}

// Six-digit handles and digit-free titles: the substring merge does the same steady-state work
// as the exact one.
fakes::FakeDesktop MakeDesktop(int windows) {
  const char* classes[] = {"Notepad", "CabinetWClass", "Chrome_WidgetWin_1", "XLMAIN", "TMainForm"};
  fakes::FakeDesktop desktop;
  desktop.Add({kMain, "TMainForm", "Gyrandel"});
  for (int i = 0; i < windows; ++i) {
    desktop.Add({static_cast<WindowHandle>(100000 + 4 * i), classes[i % 5],
                 "Document " + Letters(i) + " - Editor"});
  }
  return desktop;
}

using Merge = void (*)(const std::vector<std::string>&, CheckableList&, bool);

// Steady state: the list already holds every window. withInventory adds the pass before each
// merge, as a tick does; without it only the merge is timed.
void Refresh(benchmark::State& state, Merge merge, bool withInventory) {
  fakes::FakeDesktop desktop = MakeDesktop(static_cast<int>(state.range(0)));
  InventoryInputs inputs;
  inputs.mainWindow = kMain;
  WindowInventory inventory;
  InMemoryCheckableList list;
  inventory.Take(desktop, inputs);
  merge(inventory.WindowLines(), list, true);
  for (auto _ : state) {
    if (withInventory) inventory.Take(desktop, inputs);
    merge(inventory.WindowLines(), list, true);
    benchmark::DoNotOptimize(list.Count());
  }
  if (list.Count() != state.range(0)) state.SkipWithError("list lost its steady state");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// range(0) windows, range(1) excluded classes.
void BM_RefreshExcludedClasses(benchmark::State& state) {
  fakes::FakeDesktop desktop = MakeDesktop(static_cast<int>(state.range(0)));
  InMemoryCheckableList classes;
  for (int i = 0; i < state.range(1); ++i)
    classes.Append("TExcludedClass" + std::to_string(i), {}, true, 1);
  ExcludedClassIndex index(classes);
  InventoryInputs inputs;
  inputs.mainWindow = kMain;
  inputs.excludedClasses = &index;
  WindowInventory inventory;
  InMemoryCheckableList list;
  inventory.Take(desktop, inputs);
  MergeWindowLines(inventory.WindowLines(), list, true);
  for (auto _ : state) {
    inventory.Take(desktop, inputs);
    MergeWindowLines(inventory.WindowLines(), list, true);
    benchmark::DoNotOptimize(list.Count());
  }
  if (list.Count() != state.range(0)) state.SkipWithError("list lost its steady state");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RefreshExact(benchmark::State& state) { Refresh(state, MergeWindowLines, true); }
void BM_RefreshSubstring(benchmark::State& state) { Refresh(state, SubstringMerge, true); }
void BM_MergeExact(benchmark::State& state) { Refresh(state, MergeWindowLines, false); }
void BM_MergeSubstring(benchmark::State& state) { Refresh(state, SubstringMerge, false); }

BENCHMARK(BM_RefreshExact)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshSubstring)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeExact)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshExcludedClasses)
    ->ArgsProduct({{100, 10000}, {0, 4096}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeSubstring)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gyrandel
