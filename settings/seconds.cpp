#include "settings/seconds.h"

#include "settings/settings_text.h"

namespace gyrandel {

namespace {

int PositiveOrDefault(int seconds) { return seconds > 0 ? seconds : kDefaultSeconds; }

}  // namespace

int SecondsOnEnter(std::string_view fieldText) {
  return PositiveOrDefault(ParseDecimalInteger(fieldText).value_or(kDefaultSeconds));
}

bool SelectorValueSetsInterval(int value) { return value >= 2 && value <= 20; }

std::optional<int> StrictSeconds(std::string_view fieldText) {
  const std::optional<int> seconds = ParseDecimalInteger(fieldText);
  if (!seconds) return std::nullopt;
  return PositiveOrDefault(*seconds);
}

}  // namespace gyrandel
