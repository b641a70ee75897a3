// libFuzzer target for the settings text: reading any bytes must not crash, must stay within the
// class bound, must agree with a plain line-by-line key lookup, and what it reads (classes, rules
// with the keys beside them, options, hours) must survive a save and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_text.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "settings_fuzz: %s\n", what);
    std::abort();
  }
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The lookup rule read literally, one line after the other.
std::string_view ScanForValue(const std::vector<std::string_view>& lines, std::string_view key) {
  for (const std::string_view line : lines) {
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && SameIgnoringAsciiCase(line.substr(0, equals), key)) {
      return line.substr(equals + 1);
    }
  }
  return {};
}

gyrandel::SettingsValues AsValues(const gyrandel::LoadedSettings& loaded) {
  gyrandel::SettingsValues values{loaded.classes, loaded.excludeMinimized,
                                  std::to_string(loaded.seconds)};
  values.rules = loaded.rules;
  values.rememberMarks = loaded.rememberMarks;
  values.keepLog = loaded.keepLog;
  values.pauseOnUseSeconds = loaded.pauseOnUseSeconds;
  values.keepDisplayOn = loaded.keepDisplayOn;
  values.includeNewWindows = loaded.includeNewWindows;
  values.perMonitor = loaded.perMonitor;
  values.hours = loaded.hours;
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gyrandel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::vector<std::string_view> lines = SplitSettingsLines(text);
  std::size_t lineBytes = 0;
  for (const std::string_view line : lines) {
    Require(line.find_first_of("\r\n") == std::string_view::npos, "a line holds a line ending");
    lineBytes += line.size();
  }
  Require(lineBytes + lines.size() <= size + 1, "lines hold more than the text");

  const SettingsKeys keys(lines);
  std::vector<std::string> probes = {"excludeminimized", "seconds", "classnames", "classname0",
                                     "CLASSNAME1"};
  if (!lines.empty()) {
    const std::size_t equals = lines.front().find('=');
    if (equals != std::string_view::npos) probes.emplace_back(lines.front().substr(0, equals));
  }
  for (const std::string& key : probes) {
    Require(keys.Value(key) == ScanForValue(lines, key), "indexed lookup differs from a scan");
  }

  const LoadedSettings first = ParseSettingsText(text);
  Require(first.classes.size() <= static_cast<std::size_t>(kMaxExcludedClasses),
          "more classes than the bound");
  for (const ExcludedClass& entry : first.classes) {
    Require(entry.caption.find_first_of(",\r\n") == std::string::npos,
            "a read caption holds a comma or a line ending");
  }

  // Captions read from a file hold no comma or line ending, so a save reads back unchanged.
  const std::string saved = BuildSettingsText(AsValues(first), "22/12/2026 03:00:00");
  const LoadedSettings second = ParseSettingsText(saved);
  Require(second.classes == first.classes, "classes changed through a save");
  Require(second.excludeMinimized == first.excludeMinimized, "option changed through a save");
  Require(second.seconds == first.seconds, "seconds changed through a save");
  Require(second.rules == first.rules, "rules changed through a save");
  Require(second.includeNewWindows == first.includeNewWindows &&
              second.perMonitor == first.perMonitor && second.keepDisplayOn == first.keepDisplayOn &&
              second.pauseOnUseSeconds == first.pauseOnUseSeconds &&
              second.keepLog == first.keepLog && second.rememberMarks == first.rememberMarks,
          "an option changed through a save");
  // Blank hours are not written, and read back as no hours.
  Require(second.hours == first.hours ||
              (second.hours.empty() && first.hours.find_first_not_of(" \t") == std::string::npos),
          "hours changed through a save");
  Require(second.hoursIgnored == first.hoursIgnored, "the hours' reason changed through a save");
  Require(BuildSettingsText(AsValues(second), "22/12/2026 03:00:00") == saved,
          "a second save writes other text");
  return 0;
}
