#include "settings/settings_text.h"

#include <algorithm>
#include <cstdint>

#include "core/checkable_list.h"

namespace gyrandel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

void AppendLine(std::string& text, std::string_view line) {
  text += line;
  text += kLineEnd;
}

std::string ClassKey(int index) { return "classname" + std::to_string(index); }

}  // namespace

std::string BuildSettingsText(const SettingsValues& values, const std::string& timestampLine) {
  std::string text;
  AppendLine(text, "#Gyrandel Settings From " + timestampLine);
  AppendLine(text, "classnames=" + std::to_string(values.classes.size()));
  for (std::size_t i = 0; i < values.classes.size(); ++i) {
    const ExcludedClass& entry = values.classes[i];
    AppendLine(text,
               ClassKey(static_cast<int>(i)) + "=" + entry.caption + (entry.checked ? ",X" : ""));
  }
  AppendLine(text, values.excludeMinimized ? "excludeminimized=yes" : "excludeminimized=no");
  AppendLine(text, "seconds=" + values.secondsText);
  return text;
}

std::vector<std::string_view> SplitSettingsLines(std::string_view fileText) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < fileText.size()) {
    const std::size_t end = fileText.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(fileText.substr(start));
      break;
    }
    lines.push_back(fileText.substr(start, end - start));
    start = end + 1;
    if (fileText[end] == '\r' && start < fileText.size() && fileText[start] == '\n') ++start;
  }
  return lines;
}

std::optional<int> ParseDecimalInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // One past INT32_MAX, so that the most negative value still fits.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kLimit) return std::nullopt;
  }
  if (!negative && magnitude == kLimit) return std::nullopt;
  return static_cast<int>(negative ? -magnitude : magnitude);
}

SettingsKeys::SettingsKeys(const std::vector<std::string_view>& lines) {
  for (const std::string_view line : lines) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // emplace keeps an existing key: the first line with a key decides.
    values_.emplace(LowerAscii(line.substr(0, equals)), line.substr(equals + 1));
  }
}

std::string_view SettingsKeys::Value(std::string_view key) const {
  const auto found = values_.find(LowerAscii(key));
  return found == values_.end() ? std::string_view{} : found->second;
}

LoadedSettings ParseSettingsText(std::string_view fileText) {
  const SettingsKeys keys(SplitSettingsLines(fileText));
  LoadedSettings loaded;
  // The option's value is compared exactly: "YES" clears it.
  loaded.excludeMinimized = keys.Value("excludeminimized") == "yes";
  loaded.seconds = ParseDecimalInteger(keys.Value("seconds")).value_or(kSecondsWhenNotStored);
  const int count =
      std::clamp(ParseDecimalInteger(keys.Value("classnames")).value_or(0), 0, kMaxExcludedClasses);
  loaded.classes.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string value(keys.Value(ClassKey(i)));
    ExcludedClass entry;
    entry.caption = SplitFirstField(value, ',');
    entry.checked = value == "X";
    loaded.classes.push_back(std::move(entry));
  }
  return loaded;
}

}  // namespace gyrandel
