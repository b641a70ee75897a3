// What a user with rules sees: the refresh (inventory, every window's rule, merge into the list)
// of 100 and 10,000 windows with 0 and 100 rules, where captions change between refreshes as on a
// real desktop (browsers, mail counters, clocks in dashboards): 10% of them each time, and, as a
// second figure, all of them. Captions have several shapes, non-ASCII among them; program names
// come through the process query path (ProgramNames over scripted processes), as in the program.
// After the runs it prints each time with 100 rules against the same refresh with none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/core/letters.h"
#include "core/checkable_list.h"
#include "core/inventory.h"
#include "core/program_names.h"
#include "core/rotation_list.h"
#include "core/row_rules.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_processes.h"

namespace gyrandel {
namespace {

using bench::Letters;

constexpr WindowHandle kMain = 1;
constexpr std::uint32_t kOwnProcess = 1;
constexpr int kProcesses = 48;

struct Program {
  const char* path;
  const char* windowClass;
};

// A few dozen processes of these kinds: the window list of a busy desktop.
constexpr Program kPrograms[] = {
    {"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe", "Chrome_WidgetWin_1"},
    {"C:\\Program Files\\Microsoft Office\\root\\Office16\\OUTLOOK.EXE", "rctrl_renwnd32"},
    {"C:\\Program Files\\Microsoft Office\\root\\Office16\\EXCEL.EXE", "XLMAIN"},
    {"C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE", "OpusApp"},
    {"C:\\Windows\\System32\\notepad.exe", "Notepad"},
    {"C:\\Windows\\explorer.exe", "CabinetWClass"},
    {"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe", "Qt5QWindowIcon"},
    {"D:\\Signage\\Dashboard\\dashboard.exe", "TMainForm"},
};

constexpr int kCounterDigits = 6;

// One caption of window i in its shape; `version` is what changes (a counter, a clock, a page),
// always written with kCounterDigits digits.
std::string Caption(int i, int version) {
  const std::string id = Letters(i);
  std::string n = std::to_string(version);
  n.insert(0, kCounterDigits - n.size(), '0');
  switch (i % 8) {
    case 0: return "Traffic " + id + " \xE2\x80\x93 Live map " + n + " - Google Chrome";  // en dash
    case 1: return "Inbox (" + n + ") - lobby." + id + "@example.com - Outlook";
    case 2: return "Q" + n + " R\xC3\xA9sum\xC3\xA9 " + id + ".xlsx - Excel";  // Résumé
    case 3:
      return "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 " + id + " \xE2\x80\x94 \xD1\x81\xD1\x82\xD1"
             "\x80. " + n + " - Word";  // Отчёт — стр.
    case 4: return "\xE4\xBC\x9A\xE8\xAD\xB0\xE3\x83\xA1\xE3\x83\xA2 " + id + " (" + n +
                   ") - \xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3";  // 会議メモ - メモ帳
    case 5: return "C:\\Users\\lobby\\Videos\\Playlist " + id + "\\clip_" + n;
    case 6: return "clip_" + n + "_" + id + ".mp4 - VLC media player";
    default: return "Dashboard " + id + " | 12:" + n + " | Lobby screen";
  }
}

// A hundred rules of the kinds people write: by program, by class, by caption pattern (plain,
// with '*' and '?', non-ASCII), and combinations; most match few windows or none, so a window is
// tested against many of them before its own.
std::vector<WindowRule> HundredRules() {
  const char* const patterns[] = {
      "*Traffic*",          "Inbox (*) - *",          "*R\xC3\xA9sum\xC3\xA9*.xlsx - Excel",
      "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82*",   "*\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3",
      "*\\clip_*",          "*.mp4 - VLC media player", "Dashboard * | Lobby screen",
      "*Weather*",          "Calendar - *",           "*Kiosk ?? *",
      "Menu *",             "*.pdf - Adobe Acrobat*", "*Status board*",
  };
  const char* const programs[] = {"chrome.exe", "outlook.exe", "excel.exe", "winword.exe",
                                  "notepad.exe", "explorer.exe", "vlc.exe", "dashboard.exe"};
  std::vector<WindowRule> rules;
  for (int i = 0; i < 100; ++i) {
    WindowRule rule;
    const std::string tag = Letters(i + 1000);
    switch (i % 5) {
      case 0:  // a program of its own, not running
        rule.program = "app" + tag + ".exe";
        break;
      case 1:  // a class of its own
        rule.windowClass = "Class" + tag;
        break;
      case 2:  // a caption pattern that some windows nearly match
        rule.captionPattern = std::string(patterns[i % 14]) + tag;
        break;
      case 3:  // a running program with a pattern of a kind
        rule.program = programs[i % 8];
        rule.captionPattern = "*" + tag + "*";
        break;
      default:  // a running program's class with a caption pattern
        rule.windowClass = kPrograms[i % 8].windowClass;
        rule.captionPattern = std::string(patterns[(i + 3) % 14]) + "?" + tag;
        break;
    }
    rule.seconds = 1 + i;
    rules.push_back(std::move(rule));
  }
  // The last rules match: most windows go through every rule above before they find theirs.
  for (int p = 0; p < 8; ++p)
    rules[92 + p] = {programs[p], "", patterns[p], 20 + p, RuleMark::Checked, false};
  return rules;
}

struct Desktop {
  fakes::FakeDesktop windows;
  fakes::FakeProcesses processes;
  std::vector<std::size_t> counterAt;  // where each window's counter is in its caption
};

// The next caption of a window: its counter goes up by one, in place, so that every change
// gives a caption the window never had (nothing can be remembered from an earlier one) and
// costs next to nothing beside the refresh.
void ChangeCaption(std::string& caption, std::size_t counterAt) {
  for (std::size_t at = counterAt + kCounterDigits; at-- > counterAt;) {
    if (caption[at] != '9') {
      ++caption[at];
      return;
    }
    caption[at] = '0';
  }
}

void MakeDesktop(Desktop& desktop, int count) {
  desktop.windows.Add({kMain, "TMainForm", "Gyrandel", true, false, 0, kOwnProcess});
  for (int p = 0; p < kProcesses; ++p) {
    desktop.processes.processes[100 + p] = {std::uint64_t{1000} + p, kPrograms[p % 8].path, {}};
  }
  for (int i = 0; i < count; ++i) {
    const auto handle = static_cast<WindowHandle>(100000 + 4 * i);
    const int process = (i * 7) % kProcesses;
    desktop.windows.Add({handle, kPrograms[process % 8].windowClass, Caption(i, 1), true, false,
                         0, static_cast<std::uint32_t>(100 + process)});
    const std::string low = Caption(i, 0);
    const std::string high = Caption(i, 999999);
    desktop.counterAt.push_back(static_cast<std::size_t>(
        std::mismatch(low.begin(), low.end(), high.begin()).first - low.begin()));
  }
}

void BM_Refresh(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int changingPercent = static_cast<int>(state.range(2));
  Desktop desktop;
  MakeDesktop(desktop, count);
  ProgramNames names(desktop.processes);
  RowRules rows(
      [&](WindowHandle w) { return names.Of(desktop.windows.GetWindowProcessId(w)); }, nullptr);
  std::vector<WindowRule> rules = HundredRules();
  rules.resize(static_cast<std::size_t>(state.range(1)));
  rows.SetRules(std::move(rules));
  InventoryInputs inputs;
  inputs.mainWindow = kMain;
  inputs.ownProcessId = kOwnProcess;
  WindowInventory inventory;
  InMemoryCheckableList list;
  const auto refresh = [&] {
    inventory.Take(desktop.windows, inputs);
    rows.Update(inventory.WindowLines());
    MergeWindowLines(inventory.WindowLines(), list,
                     [&rows](std::string_view handle) { return rows.JoinCheckMark(handle, true); });
  };
  refresh();
  // Each refresh another share of the windows changes caption.
  const int step = changingPercent > 0 ? 100 / changingPercent : 0;
  int pass = 0;
  for (auto _ : state) {
    if (step > 0) {
      for (int i = pass % step; i < count; i += step) {
        ChangeCaption(desktop.windows.Window(static_cast<WindowHandle>(100000 + 4 * i)).title,
                      desktop.counterAt[static_cast<std::size_t>(i)]);
      }
    }
    ++pass;
    refresh();
    benchmark::DoNotOptimize(list.Count());
  }
  if (list.Count() != count) state.SkipWithError("list lost its steady state");
  state.counters["rule_searches_per_refresh"] =
      static_cast<double>(rows.RuleSearches()) / static_cast<double>(pass + 1);
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_Refresh)
    ->ArgNames({"windows", "rules", "changing"})
    ->ArgsProduct({{100, 10000}, {0, 100}, {10, 100}})
    ->Unit(benchmark::kMicrosecond);

// Keeps every run's time, to print the ratios after the usual table.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> times;
};

}  // namespace
}  // namespace gyrandel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  gyrandel::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nrefresh with 100 rules against the same refresh without rules:\n");
  for (const char* windows : {"100", "10000"}) {
    for (const char* changing : {"10", "100"}) {
      const std::string base = std::string("BM_Refresh/windows:") + windows + "/rules:";
      const std::string tail = std::string("/changing:") + changing;
      const auto without = reporter.times.find(base + "0" + tail);
      const auto with = reporter.times.find(base + "100" + tail);
      if (without == reporter.times.end() || with == reporter.times.end()) continue;
      std::printf("  %5s windows, %3s%% of captions changing: %.2fx (goal %s)\n", windows,
                  changing, with->second / without->second,
                  std::string(changing) == "10" ? "1.5x" : "2x");
    }
  }
  return 0;
}
