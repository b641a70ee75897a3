// Cost of window rules in a refresh. Beside each other, for the same fake desktop: the floor (a
// pass that only enumerates the windows and reads their texts, which no refresh can beat), the
// refresh without rules (inventory + merge), and the refresh with 100 rules (inventory + the
// per-window rule cache + merge). Steady state: the list already holds every window.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/checkable_list.h"
#include "core/inventory.h"
#include "core/rotation_list.h"
#include "core/row_rules.h"
#include "bench/core/letters.h"
#include "tests/fakes/fake_desktop.h"

namespace gyrandel {
namespace {

using bench::Letters;

constexpr WindowHandle kMain = 1;
const char* const kClasses[] = {"Notepad", "CabinetWClass", "Chrome_WidgetWin_1", "XLMAIN",
                                "TMainForm"};
const char* const kPrograms[] = {"notepad.exe", "explorer.exe", "chrome.exe", "excel.exe",
                                 "tool.exe"};


// The windows, and the program of each as its process would name it (a side table, as the
// desktop interface has no such operation yet).
struct Desktop {
  fakes::FakeDesktop windows;
  std::unordered_map<WindowHandle, std::string> programs;
};

Desktop MakeDesktop(int count) {
  Desktop desktop;
  desktop.windows.Add({kMain, "TMainForm", "Gyrandel"});
  for (int i = 0; i < count; ++i) {
    const auto handle = static_cast<WindowHandle>(100000 + 4 * i);
    desktop.windows.Add({handle, kClasses[i % 5], "Document " + Letters(i) + " - Editor"});
    desktop.programs.emplace(handle, kPrograms[i % 5]);
  }
  return desktop;
}

// A hundred rules of the kinds people write: by program, by class, by caption pattern, and all
// three; a few match many windows, most match few or none, so matching runs deep into the list.
std::vector<WindowRule> HundredRules() {
  std::vector<WindowRule> rules;
  for (int i = 0; i < 99; ++i) {
    WindowRule rule;
    switch (i % 4) {
      case 0:
        rule.program = "app" + std::to_string(i) + ".exe";
        break;
      case 1:
        rule.windowClass = "Class" + std::to_string(i);
        break;
      case 2:
        rule.captionPattern = "*Report " + std::to_string(i) + "*";
        break;
      default:
        rule.program = kPrograms[i % 5];
        rule.windowClass = kClasses[(i + 1) % 5];
        rule.captionPattern = "Document ?" + Letters(i) + "* - Editor";
        break;
    }
    rule.seconds = 1 + i;
    rules.push_back(std::move(rule));
  }
  rules.push_back({"chrome.exe", "", "Document *", 30, RuleMark::Checked, false});
  return rules;
}

InventoryInputs Inputs() {
  InventoryInputs inputs;
  inputs.mainWindow = kMain;
  return inputs;
}

void BM_EnumerateAndReadTexts(benchmark::State& state) {
  Desktop desktop = MakeDesktop(static_cast<int>(state.range(0)));
  WindowSystem& system = desktop.windows;
  for (auto _ : state) {
    std::size_t bytes = 0;
    system.EnumWindows([&](WindowHandle w) {
      bytes += system.GetWindowTextUtf8(w).size() + system.GetClassNameUtf8(w).size();
    });
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RefreshWithoutRules(benchmark::State& state) {
  Desktop desktop = MakeDesktop(static_cast<int>(state.range(0)));
  const InventoryInputs inputs = Inputs();
  WindowInventory inventory;
  InMemoryCheckableList list;
  inventory.Take(desktop.windows, inputs);
  MergeWindowLines(inventory.WindowLines(), list, true);
  for (auto _ : state) {
    inventory.Take(desktop.windows, inputs);
    MergeWindowLines(inventory.WindowLines(), list, true);
    benchmark::DoNotOptimize(list.Count());
  }
  if (list.Count() != state.range(0)) state.SkipWithError("list lost its steady state");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// range(1) rules through the cache.
void BM_RefreshWithRules(benchmark::State& state) {
  Desktop desktop = MakeDesktop(static_cast<int>(state.range(0)));
  const InventoryInputs inputs = Inputs();
  WindowInventory inventory;
  InMemoryCheckableList list;
  RowRules rows(
      [&desktop](WindowHandle w) {
        const auto found = desktop.programs.find(w);
        return found == desktop.programs.end() ? std::string() : found->second;
      },
      nullptr);
  std::vector<WindowRule> rules = HundredRules();
  rules.resize(static_cast<std::size_t>(state.range(1)));
  rows.SetRules(std::move(rules));
  const auto refresh = [&] {
    inventory.Take(desktop.windows, inputs);
    rows.Update(inventory.WindowLines());
    MergeWindowLines(inventory.WindowLines(), list,
                     [&rows](std::string_view handle) { return rows.JoinCheckMark(handle, true); });
  };
  refresh();
  const auto searchesAfterFirstPass = rows.RuleSearches();
  for (auto _ : state) {
    refresh();
    benchmark::DoNotOptimize(list.Count());
  }
  if (list.Count() != state.range(0)) state.SkipWithError("list lost its steady state");
  if (rows.RuleSearches() != searchesAfterFirstPass) state.SkipWithError("rules found again");
  state.counters["first_pass_searches"] = static_cast<double>(searchesAfterFirstPass);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The first refresh, where every window is new and its rule is looked for: the cost once at
// start and after each change of the rules.
void BM_FindRulesForNewWindows(benchmark::State& state) {
  Desktop desktop = MakeDesktop(static_cast<int>(state.range(0)));
  WindowInventory inventory;
  inventory.Take(desktop.windows, Inputs());
  std::vector<WindowRule> rules = HundredRules();
  rules.resize(static_cast<std::size_t>(state.range(1)));
  RowRules rows(
      [&desktop](WindowHandle w) {
        const auto found = desktop.programs.find(w);
        return found == desktop.programs.end() ? std::string() : found->second;
      },
      nullptr);
  for (auto _ : state) {
    rows.SetRules(rules);
    rows.Update(inventory.WindowLines());
    benchmark::DoNotOptimize(rows.RuleOf(100000));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_EnumerateAndReadTexts)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshWithoutRules)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshWithRules)->Args({10000, 0})->Args({10000, 100})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindRulesForNewWindows)->Args({10000, 100})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gyrandel
