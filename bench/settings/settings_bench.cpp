// Reading the settings text at start-up: a usual file, a file full of entries, and a hostile one
// whose count promises far more entries than it holds. The time per byte should stay flat.
#include <benchmark/benchmark.h>

#include <string>

#include "settings/settings_text.h"

namespace {

std::string FileWithClasses(int count, int linesPresent) {
  std::string text = "#Gyrandel Settings From 22/12/2026 03:00:00\r\nclassnames=" +
                     std::to_string(count) + "\r\n";
  for (int i = 0; i < linesPresent; ++i) {
    text += "classname" + std::to_string(i) + "=TSomeWindowClass" + std::to_string(i) + ",X\r\n";
  }
  return text + "excludeminimized=yes\r\nseconds=4\r\n";
}

void ParseFile(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(gyrandel::ParseSettingsText(text));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ParseUsualFile(benchmark::State& state) { ParseFile(state, FileWithClasses(2, 2)); }
void BM_ParseFullFile(benchmark::State& state) {
  ParseFile(state, FileWithClasses(gyrandel::kMaxExcludedClasses, gyrandel::kMaxExcludedClasses));
}
void BM_ParseHugeCountFewLines(benchmark::State& state) {
  ParseFile(state, FileWithClasses(2147483647, 3000));
}

}  // namespace

BENCHMARK(BM_ParseUsualFile);
BENCHMARK(BM_ParseFullFile);
BENCHMARK(BM_ParseHugeCountFewLines);
