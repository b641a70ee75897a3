#pragma once
// The rules that turn the seconds field and selector into a timer interval.
#include <optional>
#include <string_view>

namespace gyrandel {

// The field's default and the fallback of both reading rules.
inline constexpr int kDefaultSeconds = 4;

// Enter in the seconds field: the text as a decimal integer; 4 when it is not a number or is not
// a positive count of seconds (an interval of 0 or less would stop the rotation for good).
int SecondsOnEnter(std::string_view fieldText);

// The selector moves the interval only for values 2 to 20 inclusive.
bool SelectorValueSetsInterval(int value);

// Going to the tray reads the field strictly: nullopt when it is not a decimal integer (the
// caller reports "'<text>' is not a valid integer value" and keeps the old interval). 0 or less
// gives 4, as Enter does, so the rotation never silently stops.
std::optional<int> StrictSeconds(std::string_view fieldText);

}  // namespace gyrandel
