// Reading a settings file that holds the most window rules read (4096), as text and through the
// code page conversion, beside the same file written back.
#include <benchmark/benchmark.h>

#include <string>

#include "settings/settings_encoding.h"
#include "settings/settings_text.h"
#include "tests/fakes/fake_code_page.h"

namespace {

std::string FileWithRules(int count) {
  std::string text =
      "#Gyrandel Settings From 22/12/2026 03:00:00\r\nclassnames=0\r\n"
      "excludeminimized=yes\r\nseconds=4\r\nrules=" +
      std::to_string(count) + "\r\n";
  for (int i = 0; i < count; ++i) {
    text += "rule" + std::to_string(i) + "=" + std::to_string(1 + i % 3600) +
            "|N|program.exe|Chrome_WidgetWin_1|Dashboard " + std::to_string(i) + " - *\r\n";
  }
  return text;
}

void BM_ParseFileWithMostRules(benchmark::State& state) {
  const std::string text = FileWithRules(gyrandel::kMaxWindowRules);
  for (auto _ : state) benchmark::DoNotOptimize(gyrandel::ParseSettingsText(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_DecodeFileWithMostRules(benchmark::State& state) {
  const std::string text = FileWithRules(gyrandel::kMaxWindowRules);
  const gyrandel::fakes::Latin1CodePage codePage;
  for (auto _ : state) benchmark::DoNotOptimize(gyrandel::DecodeSettingsFile(text, codePage));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_EncodeFileWithMostRules(benchmark::State& state) {
  const gyrandel::fakes::Latin1CodePage codePage;
  gyrandel::SettingsValues values{{}, true, "4"};
  values.rules =
      gyrandel::DecodeSettingsFile(FileWithRules(gyrandel::kMaxWindowRules), codePage).rules;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gyrandel::EncodeSettingsFile(values, "22/12/2026 03:00:00", codePage));
  }
}

}  // namespace

BENCHMARK(BM_ParseFileWithMostRules)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeFileWithMostRules)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeFileWithMostRules)->Unit(benchmark::kMicrosecond);
